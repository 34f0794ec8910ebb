// The SAUCE trailer on the built brevan file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "viewer/sauce_record.h"

namespace {

// Pads or cuts the text to width with spaces, the way SAUCE stores its fixed-width character
// fields.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// std::system returns a wait status: a normal exit gives the program's own status, and anything
// else, such as death by a signal, gives -1.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BrevanTrailerTest, ProgramFileEndsInItsSauceRecord) {
  // The file ends in the 1Ah end-of-file byte followed by the 128-byte record, so it must be
  // longer than those 129 bytes.
  const std::string file = testing_support::ReadFile(KB_BREVAN_PATH);
  ASSERT_GT(file.size(), 129u);
  const std::string trailer = file.substr(file.size() - 129);
  EXPECT_EQ(trailer[0], '\x1A');
  const std::string record = trailer.substr(1);
  namespace field = viewer::sauce_field;
  struct Field {
    const char* name;
    viewer::SauceField where;
    std::string bytes;
  };
  using namespace std::string_literals;
  // Each field's bytes are compared at the offset and length sauce_field gives for it; numbers are
  // little-endian, so D8h 76h 00h 00h is 76D8h, which is 30424.
  for (const Field& f : {Field{"ID", field::ID, "SAUCE"},
                         {"version", field::Version, "00"},
                         {"title", field::Title, Padded("brevan", 35)},
                         {"author", field::Author, Padded("vx", 20)},
                         {"group", field::Group, Padded("mirrorz", 20)},
                         {"date", field::Date, "19950108"},
                         {"file size", field::FileSize, "\xD8\x76\x00\x00"s},  // 30424
                         {"data type", field::DataType, "\0"s},
                         {"file type", field::FileType, "\0"s},
                         {"type information 1", field::TInfo1, "\x50\0"s},  // 80
                         {"type information 2", field::TInfo2, "\x19\0"s},  // 25
                         {"type information 3", field::TInfo3, "\0\0"s},
                         {"type information 4", field::TInfo4, "\0\0"s},
                         {"comments", field::Comments, "\0"s},
                         {"flags", field::Flags, "\0"s},
                         {"filler", field::Filler, std::string(22, '\0')}}) {
    EXPECT_EQ(record.substr(f.where.offset, f.where.bytes), f.bytes) << f.name;
  }
}

// Runs the built file headless with Enter as its whole key script, so exit status 0 shows that the
// appended record leaves it able to run.
TEST(BrevanTrailerTest, StampedProgramStillRuns) {
  EXPECT_EQ(
      RunCommand(std::string(KB_BREVAN_PATH) + " --display=headless --keys Enter >/dev/null 2>&1"),
      0);
}

}  // namespace
