// The bundled sample pack: its generator rebuilds samples/ byte for byte, and
// every file in samples/ loads through the viewer's interpreter into exactly
// the page the generator drew (characters and attributes, cell for cell).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "kit/console.h"
#include "kit/types.h"
#include "pc/code_page_437.h"
#include "pc/machine.h"
#include "tests/support/program_run.h"
#include "tests/support/tool_run.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

constexpr std::size_t kRowBytes = viewer::kPageColumns * 2;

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

// A blank (a space, or the 0 of a cell never written) shows only its
// background; any other cell shows its character in its attribute.
bool ShowsTheSame(std::uint8_t want, std::uint8_t want_attribute, std::uint8_t got,
                  std::uint8_t got_attribute) {
  const bool want_blank = want == ' ' || want == 0;
  const bool got_blank = got == ' ' || got == 0;
  if (want_blank || got_blank) {
    return want_blank && got_blank && (want_attribute & 0xF0) == (got_attribute & 0xF0);
  }
  return want == got && want_attribute == got_attribute;
}

std::string Glyphs(std::string_view row) {
  std::string out;
  for (std::size_t i = 0; i < row.size(); i += 2) {
    pc::AppendGlyphUtf8(out, static_cast<std::uint8_t>(row[i] == 0 ? ' ' : row[i]));
  }
  return out;
}

std::string Attributes(std::string_view row) {
  std::string out;
  char hex[4];
  for (std::size_t i = 1; i < row.size(); i += 2) {
    std::snprintf(hex, sizeof hex, "%02X", static_cast<std::uint8_t>(row[i]));
    out += hex;
  }
  return out;
}

// One differing row as a person reads it: both rows' glyphs and attributes,
// the columns that differ marked under them.
std::string RowReport(int row, std::string_view want, std::string_view got) {
  std::string marks;
  for (std::size_t column = 0; column < viewer::kPageColumns; ++column) {
    const std::size_t at = column * 2;
    const bool same = ShowsTheSame(want[at], want[at + 1], got[at], got[at + 1]);
    marks += same ? "  " : "^^";
  }
  return "row " + std::to_string(row) + "\n  drawn  " + Glyphs(want) + "\n  loaded " + Glyphs(got) +
         "\n  drawn  " + Attributes(want) + "\n  loaded " + Attributes(got) + "\n         " +
         marks + "\n";
}

// Each file of samples/ through the pager's loading loop on a fresh machine.
// Loading stops when the cursor reaches row 250, so a longer drawing shows
// its first 249 rows; everything below the drawing stays empty.
TEST(SamplePack, EveryFileLoadsAsDrawn) {
  const Generated& generated = Pack();
  ASSERT_EQ(generated.status, 0) << "tools/make_samples.py failed";
  const std::set<std::string> names = Names(kSamples);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const std::string drawn = ReadFile(generated.cells / (name + ".cells"));
    ASSERT_FALSE(drawn.empty()) << name << ": the generator drew no cells";
    ASSERT_EQ(drawn.size() % kRowBytes, 0u) << name;
    const int drawn_rows = static_cast<int>(drawn.size() / kRowBytes);
    const int shown_rows = std::min(drawn_rows, viewer::kPageRows - 1);
    std::string want = drawn.substr(0, static_cast<std::size_t>(shown_rows) * kRowBytes);
    while (want.size() < viewer::kPageRows * kRowBytes) want += std::string_view(" \x07", 2);

    pc::Machine machine(pc::MachineOptions{.current_directory = kSamples});
    machine.dos_files.FindFirst("*.*", 0);
    kit::Console console(machine);
    console.InitConsole();
    viewer::AnsiInterpreter ansi(console);
    viewer::LoadFile(console, ansi, kit::Bytes(name));
    const std::string got(ansi.Cells().begin(), ansi.Cells().end());
    EXPECT_EQ(ansi.Row, shown_rows + 1) << name << ": the row loading ended on";

    int differing_cells = 0;
    std::string report;
    int reported_rows = 0;
    for (int row = 0; row < viewer::kPageRows; ++row) {
      const std::string_view want_row = std::string_view(want).substr(row * kRowBytes, kRowBytes);
      const std::string_view got_row = std::string_view(got).substr(row * kRowBytes, kRowBytes);
      int in_row = 0;
      for (std::size_t at = 0; at < kRowBytes; at += 2) {
        if (!ShowsTheSame(want_row[at], want_row[at + 1], got_row[at], got_row[at + 1])) ++in_row;
      }
      if (in_row > 0 && reported_rows++ < 3) report += RowReport(row + 1, want_row, got_row);
      differing_cells += in_row;
    }
    EXPECT_EQ(differing_cells, 0) << name << ": cells that differ from the drawing\n" << report;
  }
}

}  // namespace
