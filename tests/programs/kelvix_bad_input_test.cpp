// kelvix on directories that fight back: things named like art that are not
// files, files that go away after the listing, names DOS cannot show, and
// titles full of control bytes. Nothing may crash, hang or show more than
// the list, the view and the way out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/run.h"
#include "tests/programs/kelvix_fixture.h"
#include "tests/support/program_run.h"

namespace {

using kelvix_test::AttributeAt;
using kelvix_test::BarRow;
using kelvix_test::Cells;
using kelvix_test::RunKelvix;
using kelvix_test::ShownNames;
using kelvix_test::WithSauce;
using testing_support::TempDir;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// The view's page as a snapshot's text: these rows from the top, the rest blank.
std::string PageText(const std::vector<std::string>& rows = {}) {
  std::string page;
  for (std::size_t row = 0; row < 25; ++row) {
    std::string line = row < rows.size() ? rows[row] : "";
    line.resize(80, ' ');
    page += line + "\n";
  }
  return page;
}

TEST(KelvixBadInput, OnlyRegularFilesAreListedAndEachOpens) {
  TempDir dir;
  dir.Write("REAL.ANS", "real");
  dir.Write("EMPTY.ANS", "");
  dir.Write("SHORT.ASC", "SAUCE");  // shorter than a record
  dir.Write("TARGET.TXT", "linked");
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.ANS").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "DIR.ANS");
  fs::create_symlink(dir.path() / "NOWHERE.TXT", dir.path() / "GONE.ANS");
  fs::create_symlink(dir.path() / "TARGET.TXT", dir.path() / "LINK.ANS");
  dir.Write(".HIDDEN.ANS", "hidden");

  const auto run = RunKelvix(dir, "Enter Esc Down Enter Esc Down Enter Esc Down Enter Esc Esc");
  EXPECT_EQ(run.exit_code, 0);
  const auto list = RunKelvix(dir, "");
  EXPECT_EQ(ShownNames(*list.machine),
            (Names{"EMPTY.ANS", "LINK.ANS", "REAL.ANS", "SHORT.ASC", "", "", "", "", "", ""}));
  // None has a trailer: each name is followed by blanks only.
  for (int row = 13; row <= 16; ++row) {
    EXPECT_EQ(Cells(*list.machine, row, 18, 76), std::string(59, ' ')) << row;
  }
}

// Runs kelvix with the key script and calls change once, when the list is up
// and the browser first waits for a key.
int RunChangingKelvix(const TempDir& dir, std::string_view keys, std::function<void()> change) {
  const auto run = testing_support::RunHeadless(
      viewer::RunViewer, keys, {.current_directory = dir.path()}, std::move(change));
  EXPECT_EQ(run.machine->dos_files.OpenCount(), 0u);
  return run.exit_code;
}

struct ChangedCase {
  const char* name;
  std::function<void(const fs::path&)> change;
  std::vector<std::string> shown_rows;  // what the view shows from the top; none: empty
  // Test lists show the case's name, not its bytes.
  friend void PrintTo(const ChangedCase& c, std::ostream* out) { *out << c.name; }
};

class KelvixFileChanged : public ::testing::TestWithParam<ChangedCase> {};

// The catalogue is built once: a file changed or gone after the listing is
// still listed, and the view shows what it holds now (an empty page when it
// is no file any more) until Escape, without blocking.
TEST_P(KelvixFileChanged, AfterTheListingTheViewShowsItAsItIsNowAndTheListComesBack) {
  TempDir dir;
  const fs::path art = dir.Write("ART.ANS", WithSauce("\x1b[1;31mART", "still listed", "sk"));
  dir.Write("BART.ANS", "next");
  const auto view = dir.path() / "view.txt";
  const auto back = dir.path() / "back.txt";
  const int code = RunChangingKelvix(
      dir, "Enter wait:50 snap:" + view.string() + " Esc wait:50 snap:" + back.string() + " Esc",
      [&] { GetParam().change(art); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(testing_support::ReadFile(view), PageText(GetParam().shown_rows));
  const std::string list = testing_support::ReadFile(back);
  EXPECT_NE(list.find("     ART.ANS  still listed"), std::string::npos) << list;
}

// "GROWN 1", "GROWN 2", ...
std::vector<std::string> GrownRows(int count) {
  std::vector<std::string> rows;
  for (int row = 1; row <= count; ++row) rows.push_back("GROWN " + std::to_string(row));
  return rows;
}

void ReplaceWithLink(const fs::path& art, const fs::path& target) {
  fs::remove(art);
  fs::create_symlink(target, art);
}

INSTANTIATE_TEST_SUITE_P(
    AfterListing, KelvixFileChanged,
    ::testing::Values(
        ChangedCase{"Deleted", [](const fs::path& p) { fs::remove(p); }, {}},
        ChangedCase{"NowAFifo",
                    [](const fs::path& p) {
                      fs::remove(p);
                      ::mkfifo(p.c_str(), 0644);
                    },
                    {}},
        ChangedCase{"NowADirectory",
                    [](const fs::path& p) {
                      fs::remove(p);
                      fs::create_directory(p);
                    },
                    {}},
        ChangedCase{"TruncatedToNothing", [](const fs::path& p) { fs::resize_file(p, 0); }, {}},
        // "\x1b[1;31mA": the colour and one letter are left.
        ChangedCase{
            "TruncatedToAFewBytes", [](const fs::path& p) { fs::resize_file(p, 8); }, {"A"}},
        ChangedCase{"Grown",
                    [](const fs::path& p) {
                      // Written over in place, and longer than it was.
                      std::ofstream out(p, std::ios::binary | std::ios::in | std::ios::out);
                      for (const std::string& row : GrownRows(40)) out << row << "\r\n";
                    },
                    GrownRows(25)},
        ChangedCase{
            "NowALinkToDevZero", [](const fs::path& p) { ReplaceWithLink(p, "/dev/zero"); }, {}},
        ChangedCase{
            "NowALinkToDevTty", [](const fs::path& p) { ReplaceWithLink(p, "/dev/tty"); }, {}},
        ChangedCase{"NowALinkToItself", [](const fs::path& p) { ReplaceWithLink(p, p); }, {}}),
    [](const ::testing::TestParamInfo<ChangedCase>& tested) {
      return std::string(tested.param.name);
    });

TEST(KelvixBadInput, LongAndNonAsciiNamesAreListedUnderAliasesThatOpen) {
  TempDir dir;
  dir.Write("a very long name.ans", "LONG");
  dir.Write("na\xC3\xAFve.ans", "NAIVE");
  dir.Write("lower.asc", "LOWER");
  dir.Write("art.ansi", "FOURLETTER");
  const auto list = RunKelvix(dir, "");
  EXPECT_EQ(ShownNames(*list.machine), (Names{"ART~1.ANS", "AVERYL~1.ANS", "LOWER.ASC",
                                              "NA__VE~1.ANS", "", "", "", "", "", ""}));
  std::string keys;
  std::vector<fs::path> views;
  for (int i = 0; i < 4; ++i) {
    views.push_back(dir.path() / ("view" + std::to_string(i) + ".txt"));
    keys += "Enter wait:50 snap:" + views.back().string() + " Esc Down ";
  }
  const auto run = RunKelvix(dir, keys + "Esc");
  EXPECT_EQ(run.exit_code, 0);
  const char* bodies[] = {"FOURLETTER", "LONG", "LOWER", "NAIVE"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(
        testing_support::ReadFile(views[static_cast<std::size_t>(i)]).starts_with(bodies[i]))
        << bodies[i];
  }
}

// A title's bytes go through the console as they stand: 7 beeps, 8 steps
// back, 13 returns to column 1 and 10 drops a row; zeros show as blanks.
TEST(KelvixBadInput, ControlBytesInATitleActAsConsoleControls) {
  TempDir dir;
  std::string title =
      "AB\x07"
      "C\x08"
      "D\x0D"
      "E\x0A"
      "F";
  title.resize(35, '\0');
  std::string author = "ME";
  author.resize(20, '\0');
  dir.Write("T.ANS", WithSauce("art", title, author));
  const auto run = RunKelvix(dir, "Down Up");
  const pc::Machine& machine = *run.machine;

  EXPECT_EQ(machine.bios_video.BeepCount(), 1u);
  // The frame log notes it, once.
  const std::size_t beep = run.frames.find("\"beep\": 1}");
  EXPECT_NE(beep, std::string::npos) << run.frames;
  EXPECT_EQ(run.frames.find("\"beep\"", beep + 1), std::string::npos) << run.frames;
  EXPECT_EQ(Cells(machine, 13, 1, 1), "E");
  EXPECT_EQ(Cells(machine, 13, 6, 23), "       T.ANS  ABD ");
  EXPECT_EQ(Cells(machine, 14, 2, 50),
            "F" + std::string(25, '\0') + "  ME" + std::string(18, '\0') + " ");
  EXPECT_EQ(AttributeAt(machine, 48, 14), 0x0A);
  EXPECT_EQ(BarRow(machine), 13);

  const auto out = RunKelvix(dir, "Enter Esc Esc");
  EXPECT_EQ(out.exit_code, 0);
}

}  // namespace
