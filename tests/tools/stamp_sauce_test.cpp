// The SAUCE stamper: what it writes reads back through the viewer's reader,
// stamping again replaces the trailer, and fields that do not fit are refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/types.h"
#include "pc/machine.h"
#include "tests/support/program_run.h"
#include "tests/support/tool_run.h"
#include "viewer/sauce.h"
#include "viewer/sauce_record.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
namespace field = viewer::sauce_field;

// Runs the stamper with args and the file, its complaints silenced; its exit status.
int Stamp(std::vector<std::string> args, const std::string& path) {
  // The stamper's path goes first as argv[0], and the file goes last, after every option.
  args.insert(args.begin(), KB_STAMP_SAUCE_PATH);
  args.push_back(path);
  // Standard error goes to /dev/null, so the refused cases print nothing.
  return testing_support::RunTool(std::move(args), /*quiet=*/true);
}

// A valid baseline of fields; extra comes after it, so a case can repeat an option or add one.
std::vector<std::string> Fields(std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--title", "harbour at dusk", "--author", "mira",   "--group",
                                   "xenon",   "--date",          "19950314", "--size", "5"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// resize also cuts text longer than width, giving exactly width bytes.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

TEST(StampSauceTest, StampedFileReadsBackThroughTheViewer) {
  TempDir dir;
  const auto path = dir.Write("ART.ANS", "art\r\n");
  ASSERT_EQ(Stamp(Fields({"--datatype", "1", "--filetype", "1", "--tinfo", "80,3,0,0", "--comment",
                          "first line", "--comment", "second line"}),
                  path),
            0);
  const std::string file = ReadFile(path);
  // "art\r\n" is 5 bytes, then 1 byte of 0x1A, 5 of "COMNT", two 64-byte comment lines and the
  // 128-byte record: 267 in all.
  ASSERT_EQ(file.size(), 5u + 1 + 5 + 2 * 64 + 128);
  EXPECT_EQ(file.substr(0, 6), "art\r\n\x1A");

  pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
  // The directory is listed again before the read, because DOS opens names as the last search
  // showed them.
  machine.dos_files.FindFirst("*.*", 0);
  viewer::SauceReader reader;
  ASSERT_TRUE(reader.ReadSauce(machine, kit::Bytes("ART.ANS")));
  EXPECT_EQ(std::string(reader.Title().begin(), reader.Title().end()),
            Padded("harbour at dusk", 35));
  EXPECT_EQ(std::string(reader.Author().begin(), reader.Author().end()), Padded("mira", 20));
  EXPECT_EQ(viewer::SauceCommentLines(reader.SauceRecord), 2);
  // 133 is the 5-byte "COMNT" tag plus two 64-byte lines.
  const std::string comments(reader.SauceComments.begin(), reader.SauceComments.begin() + 133);
  EXPECT_EQ(comments, "COMNT" + Padded("first line", 64) + Padded("second line", 64));

  const std::string record = file.substr(file.size() - 128);
  using namespace std::string_literals;
  // --size 5 is stored as four little-endian bytes. The s literal keeps the embedded zero bytes,
  // which a plain C string would cut off.
  EXPECT_EQ(record.substr(field::FileSize.offset, field::FileSize.bytes), "\x05\0\0\0"s);
  EXPECT_EQ(record.substr(field::DataType.offset, 2), "\x01\x01");
  // "80,3,0,0" becomes four little-endian 16-bit numbers; 80 is 0x50.
  EXPECT_EQ(record.substr(field::TInfo1.offset, 8), "\x50\0\x03\0\0\0\0\0"s);
}

// However the file was stamped before, it ends in exactly the new trailer.
TEST(StampSauceTest, StampingAgainLeavesOneTrailer) {
  struct Case {
    const char* what;
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const std::vector<std::string> two_lines = {"--comment", "one", "--comment", "two"};
  const Case cases[] = {
      {"plain over plain", {}, {}},
      {"plain over comments", two_lines, {}},
      {"comments over plain", {}, {"--comment", "three"}},
      {"comments over comments", two_lines, two_lines},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto once = dir.Write("once", "the loaded part");
    const auto twice = dir.Write("twice", "the loaded part");
    // once is stamped only with second, and twice with first and then second. Equal bytes show
    // that the earlier trailer and its comment block were removed entirely.
    ASSERT_EQ(Stamp(Fields(c.second), once), 0) << c.what;
    ASSERT_EQ(Stamp(Fields(c.first), twice), 0) << c.what;
    ASSERT_EQ(Stamp(Fields(c.second), twice), 0) << c.what;
    EXPECT_EQ(ReadFile(twice), ReadFile(once)) << c.what;
    // The 15 bytes of text are followed by a single 0x1A, not one per stamp.
    EXPECT_EQ(ReadFile(once).substr(0, 16), "the loaded part\x1A") << c.what;
  }
}

TEST(StampSauceTest, RefusesWhatDoesNotFit) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"author of 21", Fields({"--author", std::string(21, 'a')})},
      {"title of 36", Fields({"--title", std::string(36, 't')})},
      {"date with dashes", Fields({"--date", "1995-01-08"})},
      {"comment line of 65", Fields({"--comment", std::string(65, 'c')})},
      {"data type of 256", Fields({"--datatype", "256"})},
      {"three type numbers", Fields({"--tinfo", "80,25,0"})},
      {"an unknown option", Fields({"--colour", "red"})},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto path = dir.Write("program", "bytes");
    EXPECT_NE(Stamp(c.args, path), 0) << c.what;
    // A refusal must leave the file's bytes unchanged, not just return nonzero.
    EXPECT_EQ(ReadFile(path), "bytes") << c.what << ": a refused stamp leaves the file alone";
  }
}

}  // namespace
