// The bundled sample pack: its generator rebuilds samples/ byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/program_run.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

const fs::path kSamples = fs::path(KB_SOURCE_DIR) / "samples";

// The pack and, for each file, the page it should load into (NAME.cells:
// character and attribute bytes, 80 cells a row, as many rows as were drawn),
// built once per test process in a folder removed at its end.
struct Generated {
  Generated() {
    status = testing_support::RunTool(
        {KB_PYTHON, std::string(KB_SOURCE_DIR) + "/tools/make_samples.py", "--stamp-sauce",
         KB_STAMP_SAUCE_PATH, "--out", pack.string(), "--cells", cells.string()});
  }
  TempDir dir;
  fs::path pack = dir.path() / "pack";
  fs::path cells = dir.path() / "cells";
  int status = -1;
};

const Generated& Pack() {
  static const Generated generated;
  return generated;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(SamplePack, GeneratorRebuildsItByteForByte) {
  const Generated& generated = Pack();
  ASSERT_EQ(generated.status, 0) << "tools/make_samples.py failed";
  const std::set<std::string> names = Names(kSamples);
  EXPECT_EQ(Names(generated.pack), names);
  for (const std::string& name : names) {
    const std::string want = ReadFile(generated.pack / name);
    const std::string got = ReadFile(kSamples / name);
    const auto differ = std::ranges::mismatch(want, got);
    EXPECT_TRUE(differ.in1 == want.end() && differ.in2 == got.end())
        << name << ": generated " << want.size() << " bytes, samples/ holds " << got.size()
        << "; first difference at byte " << (differ.in1 - want.begin())
        << " (python3 tools/make_samples.py --stamp-sauce BUILD/tools/stamp_sauce rebuilds it)";
  }
}

}  // namespace
