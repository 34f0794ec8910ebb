// The SAUCE trailer on the built brevan file, and the stamper that puts it there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kStamp = std::string(KB_STAMP_SAUCE_PATH) +
                           " --title brevan --author vx --group mirrorz --date 19950108"
                           " --size 30424 --tinfo 80,25,0,0 ";

TEST(BrevanTrailerTest, ProgramFileEndsInItsSauceRecord) {
  const std::string file = testing_support::ReadFile(KB_BREVAN_PATH);
  ASSERT_GT(file.size(), 129u);
  const std::string trailer = file.substr(file.size() - 129);
  EXPECT_EQ(trailer[0], '\x1A');
  const std::string record = trailer.substr(1);
  struct Field {
    const char* name;
    std::size_t at;
    std::string bytes;
  };
  using namespace std::string_literals;
  for (const Field& f : {Field{"ID and version", 0, "SAUCE00"},
                         {"title", 7, Padded("brevan", 35)},
                         {"author", 42, Padded("vx", 20)},
                         {"group", 62, Padded("mirrorz", 20)},
                         {"date", 82, "19950108"},
                         {"file size", 90, "\xD8\x76\x00\x00"s},  // 30424
                         {"data and file type", 94, "\0\0"s},
                         {"type information", 96, "\x50\0\x19\0\0\0\0\0"s},  // 80, 25, 0, 0
                         {"comments and flags", 104, "\0\0"s},
                         {"filler", 106, std::string(22, '\0')}}) {
    EXPECT_EQ(record.substr(f.at, f.bytes.size()), f.bytes) << f.name;
  }
}

TEST(BrevanTrailerTest, StampedProgramStillRuns) {
  EXPECT_EQ(
      RunCommand(std::string(KB_BREVAN_PATH) + " --display=headless --keys Enter >/dev/null 2>&1"),
      0);
}

TEST(BrevanTrailerTest, StampingAgainReplacesTheTrailer) {
  testing_support::TempDir dir;
  const auto path = dir.Write("program", "the loaded part");
  ASSERT_EQ(RunCommand(kStamp + path.string()), 0);
  const std::string once = testing_support::ReadFile(path);
  EXPECT_EQ(once.size(), 15u + 129u);
  EXPECT_EQ(once.substr(0, 15), "the loaded part");
  ASSERT_EQ(RunCommand(kStamp + path.string()), 0);
  EXPECT_EQ(testing_support::ReadFile(path), once);
}

TEST(BrevanTrailerTest, StamperRefusesFieldsThatDoNotFit) {
  testing_support::TempDir dir;
  const auto path = dir.Write("program", "bytes");
  EXPECT_NE(RunCommand(std::string(KB_STAMP_SAUCE_PATH) +
                       " --title brevan --author a-handle-far-longer-than-twenty --group g"
                       " --date 19950108 --size 1 " +
                       path.string() + " 2>/dev/null"),
            0);
  EXPECT_NE(RunCommand(std::string(KB_STAMP_SAUCE_PATH) +
                       " --title brevan --author vx --group g --date 1995-01-08 --size 1 " +
                       path.string() + " 2>/dev/null"),
            0);
  EXPECT_EQ(testing_support::ReadFile(path), "bytes") << "a refused stamp leaves the file alone";
}

}  // namespace
