// kelvix's file list, whole-program on the headless display: what is listed
// and how, the bar and the scrolling, the help screen and the view.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless.h"
#include "pc/code_page_437.h"
#include "tests/programs/kelvix_fixture.h"
#include "tests/support/program_run.h"
#include "viewer/browser.h"

namespace {

using kelvix_test::AttributeAt;
using kelvix_test::BarRow;
using kelvix_test::Cells;
using kelvix_test::Numbered;
using kelvix_test::Repeat;
using kelvix_test::RunKelvix;
using kelvix_test::ShownNames;
using kelvix_test::WithSauce;
using kelvix_test::WriteNumbered;
using testing_support::PageText;
using testing_support::TempDir;
using Names = std::vector<std::string>;

// The list screen as drawn by a run that stopped at its first key wait.
std::string FirstListText(const TempDir& dir) {
  // An empty key script stops the run at the browser's first key wait, so this is the list exactly
  // as first drawn; other tests compare against it to show the list came back unchanged.
  return PageText(*RunKelvix(dir, "").machine);
}

// README.TXT has neither listed extension, so the catalogue is empty; Enter and the arrows must
// change nothing, and since no Escape is typed the run ends on the script rather than with 0.
TEST(KelvixList, EmptyDirectoryShowsTheBarOnEmptyRow13AndIgnoresTheArrows) {
  TempDir dir;
  dir.Write("README.TXT", "not art\r\n");
  const auto run = RunKelvix(dir, "Down Down Up Enter Up");
  EXPECT_EQ(run.exit_code, host::kScriptRanOut);
  EXPECT_EQ(ShownNames(*run.machine), Names(10, ""));
  EXPECT_EQ(BarRow(*run.machine), 13);
  // All 73 cells from column 4 to 76 of each list row stay blank: no entry, and no stray text from
  // Enter, is drawn.
  for (int row = 13; row <= 22; ++row)
    EXPECT_EQ(Cells(*run.machine, row, 4, 76), std::string(73, ' '));
}

TEST(KelvixList, EmptyDirectoryHelpAndEscapeWork) {
  TempDir dir;
  const auto help = dir.path() / "help.txt";
  const auto back = dir.path() / "back.txt";
  const auto run = RunKelvix(
      dir, "F1 wait:50 snap:" + help.string() + " Esc wait:50 snap:" + back.string() + " Esc");
  EXPECT_EQ(run.exit_code, 0);
  // DrawHelpScreen on a fresh machine gives the expected page on its own, so the snapshot must
  // hold the help and nothing of the list underneath.
  pc::Machine drawn;
  viewer::DrawHelpScreen(drawn);
  EXPECT_EQ(testing_support::ReadFile(help), PageText(drawn));
  EXPECT_EQ(testing_support::ReadFile(back), FirstListText(dir));
}

// Keys only the enhanced keyboard has never reach the list: the BIOS's old
// read functions drop them. Alt+] (1B00h) would otherwise be read as 0 and
// then 1Bh, Escape's code, and end the program.
TEST(KelvixList, KeysOnlyTheEnhancedKeyboardHasAreNeverRead) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 3);
  // The reference page after one Down; if any key below were read first it would move, open or
  // quit something and the page would differ.
  const std::string after_down = PageText(*RunKelvix(dir, "Down").machine);
  const std::pair<const char*, std::uint16_t> keys[] = {
      {"Alt+]", 0x1B00}, {"F11", 0x8500}, {"Alt+Up", 0x9800}, {"Alt+Esc", 0x0100}};
  for (const auto& [name, word] : keys) {
    // TypeKey queues the word in the BIOS buffer before RunViewer starts, so it is the first key
    // the browser could read.
    const auto typing_first = [word](pc::Machine& pc) {
      pc.TypeKey(word);
      viewer::RunViewer(pc);
    };
    const auto run =
        testing_support::RunHeadless(typing_first, "Down", {.current_directory = dir.path()});
    // Still running when the script ends: Alt+] was not taken as Escape, which would have exited
    // with 0.
    EXPECT_EQ(run.exit_code, host::kScriptRanOut) << name;
    EXPECT_EQ(PageText(*run.machine), after_down) << name;
  }
}

// files numbered entries, downs presses of Down, and the row the bar must end on.
struct FewCase {
  int files;
  int downs;
  int bar_row;
  friend void PrintTo(const FewCase& c, std::ostream* out) {
    *out << c.files << " files, " << c.downs << " x Down";
  }
};

class KelvixFewEntries : public ::testing::TestWithParam<FewCase> {};

// With at most ten entries entry i sits on row 13 + i and Down past the last one is ignored: 5
// files and 9 Downs leave the bar on row 13 + 4 = 17.
TEST_P(KelvixFewEntries, NeverScrollsAndDownStopsAtTheLastEntry) {
  const FewCase c = GetParam();
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", c.files);
  const auto run = RunKelvix(dir, Repeat("Down", c.downs));
  Names expected(10, "");
  for (int i = 0; i < c.files; ++i) expected[static_cast<std::size_t>(i)] = Numbered("F", i, "ANS");
  EXPECT_EQ(ShownNames(*run.machine), expected);
  EXPECT_EQ(BarRow(*run.machine), c.bar_row);
}

INSTANTIATE_TEST_SUITE_P(OneToTen, KelvixFewEntries,
                         ::testing::Values(FewCase{1, 0, 13}, FewCase{1, 3, 13}, FewCase{2, 1, 14},
                                           FewCase{5, 2, 15}, FewCase{5, 9, 17}, FewCase{10, 9, 22},
                                           FewCase{10, 15, 22}));

// Thirteen entries, F000 to F012: three more than the ten list rows, so the window has to scroll.
class KelvixScrolling : public ::testing::Test {
 protected:
  KelvixScrolling() { WriteNumbered(dir, "F", "ANS", 13); }
  // The ten names a window shows when entry first is on row 13.
  static Names From(int first) {
    Names names;
    for (int i = first; i < first + 10; ++i) names.push_back(Numbered("F", i, "ANS"));
    return names;
  }
  TempDir dir;
};

TEST_F(KelvixScrolling, DownOnRow22ScrollsByOneRowUntilTheLastEntry) {
  // Nine Downs bring the bar to row 22; the tenth and eleventh scroll one row each, so F002 is on
  // top.
  const auto run = RunKelvix(dir, Repeat("Down", 11));
  EXPECT_EQ(ShownNames(*run.machine), From(2));
  EXPECT_EQ(BarRow(*run.machine), 22);

  // Down stops on F012, the last entry, shown on row 22 with F003 on top.
  const auto end = RunKelvix(dir, Repeat("Down", 20));
  EXPECT_EQ(ShownNames(*end.machine), From(3));
  EXPECT_EQ(BarRow(*end.machine), 22);
  // The window scroll keeps to columns 5-76: the frame does not move.
  for (int row = 13; row <= 22; ++row) {
    EXPECT_EQ(Cells(*end.machine, row, 1, 4), Cells(*run.machine, row, 1, 4));
    EXPECT_EQ(Cells(*end.machine, row, 77, 80), Cells(*run.machine, row, 77, 80));
  }
}

TEST_F(KelvixScrolling, UpOnRow13ScrollsBackAndDrawsTheEntryThere) {
  // Twelve Downs leave F003 on top and the bar on F012; nine Ups take the bar up to row 13, and
  // the tenth scrolls F002 back in.
  const auto run = RunKelvix(dir, Repeat("Down", 12) + Repeat("Up", 10));
  EXPECT_EQ(ShownNames(*run.machine), From(2));
  EXPECT_EQ(BarRow(*run.machine), 13);

  // Surplus Ups at F000 do nothing, and the scrolled-back page must equal the first drawing cell
  // for cell.
  const auto top = RunKelvix(dir, Repeat("Down", 12) + Repeat("Up", 20));
  EXPECT_EQ(PageText(*top.machine), FirstListText(dir));
  EXPECT_EQ(BarRow(*top.machine), 13);
}

TEST(KelvixList, NamesSortByteWiseWithAnsAndAscTogether) {
  TempDir dir;
  // DOS lists every *.ANS by host name first, then every *.ASC.
  for (const char* name : {"ZED.ASC", "b.ans", "AB.ANS", "A.ANS", "A.ASC", "A1.ANS", "A-B.ANS"}) {
    dir.Write(name, "x");
  }
  const auto run = RunKelvix(dir, "");
  // Host names are upper-cased ("b.ans" shows as B.ANS) and compared byte by byte: '-' comes
  // before '.', which comes before '1' and 'B'.
  EXPECT_EQ(ShownNames(*run.machine), (Names{"A-B.ANS", "A.ANS", "A.ASC", "A1.ANS", "AB.ANS",
                                             "B.ANS", "ZED.ASC", "", "", ""}));
}

TEST(KelvixList, EntriesFillTheirColumns) {
  TempDir dir;
  const std::string title = "a title of exactly thirty-five ch.!";
  const std::string author = "twenty-byte author!!";
  // Fields filled exactly leave WithSauce no padding to add, so every byte shown is one written
  // here.
  ASSERT_EQ(title.size(), 35u);
  ASSERT_EQ(author.size(), 20u);
  dir.Write("A.ANS", WithSauce("art", title, author));
  dir.Write("ABCDEFGH.ANS", "no trailer here");
  // Three comment lines come before the record; the title shown must still come from the record
  // itself.
  dir.Write("MOON.ASC", WithSauce("art", "moon", "vx", 3));
  std::string zeros = "zero";
  zeros.resize(35, '\0');
  // Exactly 35 and 20 bytes keep the NUL bytes as written; they reach text memory as raw zeros,
  // not blanks.
  dir.Write("ZERO.ANS", WithSauce("art", zeros, std::string(20, '\0')));
  const auto run = RunKelvix(dir, "");
  const pc::Machine& machine = *run.machine;

  // Seven blanks right-align the name in columns 6 to 17; two blanks and the 35-byte title follow,
  // then two blanks and the 20-byte author, ending at column 76.
  EXPECT_EQ(Cells(machine, 13, 6, 76), "       A.ANS  " + title + "  " + author);
  // Without a trailer the name is followed by four blanks in the list colour only.
  EXPECT_EQ(Cells(machine, 14, 6, 21), "ABCDEFGH.ANS    ");
  // The four blanks after the 12-column name end at column 21; column 22 keeps the frame
  // attribute.
  EXPECT_EQ(AttributeAt(machine, 21, 14), 0x0A);
  EXPECT_EQ(AttributeAt(machine, 22, 14), 0x08);
  EXPECT_EQ(Cells(machine, 15, 6, 76),
            "    MOON.ASC  moon" + std::string(31, ' ') + "  vx" + std::string(18, ' '));
  EXPECT_EQ(Cells(machine, 16, 6, 76),
            "    ZERO.ANS  zero" + std::string(31, '\0') + "  " + std::string(20, '\0'));
  for (int column = 6; column <= 76; ++column) EXPECT_EQ(AttributeAt(machine, column, 16), 0x0A);
  // The bar recolours columns 5 to 75 of its row and leaves the characters.
  for (int column = 5; column <= 75; ++column) EXPECT_EQ(AttributeAt(machine, column, 13), 0x1F);
  EXPECT_EQ(AttributeAt(machine, 4, 13), 0x08);
  EXPECT_EQ(AttributeAt(machine, 76, 13), 0x0A);
}

class KelvixHelp : public ::testing::TestWithParam<std::string> {};

TEST_P(KelvixHelp, AnyKeyOnlyClosesTheHelpAndTheListComesBack) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 3);
  const auto help = dir.path() / "help.txt";
  // The key that closes the help is used up: Esc does not quit, Enter opens nothing and Down does
  // not move the bar, which stays on row 14.
  const auto run = RunKelvix(dir, "Down F1 wait:50 snap:" + help.string() + " " + GetParam());
  EXPECT_EQ(run.exit_code, host::kScriptRanOut);
  pc::Machine drawn;
  viewer::DrawHelpScreen(drawn);
  EXPECT_EQ(testing_support::ReadFile(help), PageText(drawn));
  EXPECT_EQ(PageText(*run.machine), PageText(*RunKelvix(dir, "Down").machine));
  EXPECT_EQ(BarRow(*run.machine), 14);
}

INSTANTIATE_TEST_SUITE_P(ClosingKeys, KelvixHelp,
                         ::testing::Values("Esc", "Enter", "Down", "F1", "x"));

TEST(KelvixView, EnterShowsTheFileAndEscapeRestoresTheList) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 2);
  // F001.ANS is rewritten as coloured art with a trailer; F000 stays plain.
  dir.Write("F001.ANS", WithSauce("\x1b[1;33;44mHELLO\r\nthere", "greeting", "sk"));
  const auto view = dir.path() / "view.txt";
  const auto run = RunKelvix(dir, "Down Enter wait:50 snap:" + view.string() + " Esc");
  EXPECT_EQ(run.exit_code, host::kScriptRanOut);
  const std::string shown = testing_support::ReadFile(view);
  // The escape sequence is acted on, not shown, and "there" goes to the next row, so row 1 is
  // HELLO and 75 blanks.
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "HELLO" + std::string(75, ' '));
  // Only the page comes back: the Escape that left the view did not end the list.
  EXPECT_EQ(PageText(*run.machine), PageText(*RunKelvix(dir, "Down").machine));
  EXPECT_EQ(BarRow(*run.machine), 14);
}

// Ctrl-Break empties the BIOS buffer: a Down queued while PgDn scrolls is
// gone with it.
TEST(KelvixView, CtrlBreakDropsTheKeysTypedBeforeIt) {
  TempDir dir;
  std::string lines;
  // A hundred lines, so PgDn has far to scroll.
  for (int n = 1; n <= 100; ++n) lines += "row " + std::to_string(n) + "\r\n";
  dir.Write("LONG.ANS", lines);
  const auto top_row = [&dir](const char* keys) {
    const auto run = RunKelvix(dir, keys);
    EXPECT_EQ(run.exit_code, host::kScriptRanOut) << keys;
    return Cells(*run.machine, 1, 1, 6);
  };
  // PgDn alone leaves "row 24" on top; the Down queued behind it scrolls one line more.
  EXPECT_EQ(top_row("Enter PgDn Down wait:1000"), "row 25");
  EXPECT_EQ(top_row("Enter PgDn Down Ctrl-Break wait:1000"), "row 24");
}

TEST(KelvixView, AfterAColouredFileScrolledRowsTakeTheArtsAttribute) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 12);
  dir.Write("F000.ANS", "\x1b[1;33;44mHELLO");
  // Viewing F000 leaves 1Eh as the current attribute; eleven Downs over 12 entries scroll twice,
  // bringing F011 onto row 22, and Up moves the bar to row 21.
  const auto run = RunKelvix(dir, "Enter Esc " + Repeat("Down", 11) + "Up");
  const pc::Machine& machine = *run.machine;
  EXPECT_EQ(ShownNames(machine)[9], "F011.ANS");
  EXPECT_EQ(BarRow(machine), 21);
  // Row 22 was blanked and written in 1Eh; the bar's passing left 0Ah on 5-75.
  EXPECT_EQ(AttributeAt(machine, 76, 22), 0x1E);
  EXPECT_EQ(AttributeAt(machine, 75, 22), 0x0A);
  EXPECT_EQ(AttributeAt(machine, 6, 22), 0x0A);
  EXPECT_EQ(AttributeAt(machine, 4, 22), 0x08);
  // Moved rows keep what they had.
  EXPECT_EQ(AttributeAt(machine, 76, 20), 0x08);
}

TEST(KelvixView, EnterOnAnEmptyListDoesNothing) {
  TempDir dir;
  // The wait gives a view time to appear; none may.
  const auto run = RunKelvix(dir, "Enter wait:50 Down");
  EXPECT_EQ(run.exit_code, host::kScriptRanOut);
  EXPECT_EQ(PageText(*run.machine), FirstListText(dir));
}

// How many numbered *.ANS and *.ASC files to write, the first three names and the name on row 22
// after going to the end.
struct ManyCase {
  int ans;
  int asc;
  Names first_rows;
  std::string last;
  friend void PrintTo(const ManyCase& c, std::ostream* out) {
    *out << c.ans << " *.ANS, " << c.asc << " *.ASC";
  }
};

class KelvixManyFiles : public ::testing::TestWithParam<ManyCase> {};

// The catalogue holds 100: the first 100 files found are sorted and listed.
TEST_P(KelvixManyFiles, TheFirstHundredFoundAreListed) {
  const ManyCase& c = GetParam();
  TempDir dir;
  // 1000 *.ANS and 3 *.ASC: the first hundred found are F000 to F099, so no *.ASC is listed. 98
  // and 5: the 98 *.ANS and then A000 and A001 make the hundred.
  WriteNumbered(dir, "F", "ANS", c.ans);
  WriteNumbered(dir, "A", "ASC", c.asc);
  const auto top = RunKelvix(dir, "");
  const Names shown = ShownNames(*top.machine);
  EXPECT_EQ(Names(shown.begin(), shown.begin() + 3), c.first_rows);

  // 105 Downs are more than the 99 steps to the last entry, so the bar rests on row 22 with the
  // hundredth name there.
  const auto bottom = RunKelvix(dir, Repeat("Down", 105));
  EXPECT_EQ(ShownNames(*bottom.machine)[9], c.last);
  EXPECT_EQ(BarRow(*bottom.machine), 22);
}

INSTANTIATE_TEST_SUITE_P(
    OverAHundred, KelvixManyFiles,
    ::testing::Values(ManyCase{1000, 3, {"F000.ANS", "F001.ANS", "F002.ANS"}, "F099.ANS"},
                      ManyCase{98, 5, {"A000.ASC", "A001.ASC", "F000.ANS"}, "F097.ANS"}));

TEST(KelvixHeap, AnExhaustedHeapStopsWithRuntimeError203AndTheCursorHidden) {
  struct Case {
    std::size_t heap_bytes;
    const char* keys;
  };
  // The heap size one catalogue entry takes.
  const std::size_t entry = pc::Heap::Granule(70);
  for (const Case c :
       {Case{entry * 2, ""}, Case{entry * 3 + 3999, "F1"}, Case{entry * 3 + 3999, "Enter"}}) {
    TempDir dir;
    WriteNumbered(dir, "F", "ANS", 3);
    const auto run = RunKelvix(dir, c.keys, c.heap_bytes);
    EXPECT_EQ(run.exit_code, 203) << c.keys;
    EXPECT_TRUE(run.machine->ConsoleOutput().starts_with("Runtime error 203 at ")) << c.keys;
    // The error path still hides the cursor.
    EXPECT_FALSE(run.machine->video.CursorVisible()) << c.keys;
  }
  // With room for one ScreenSave the same keys work, again and again: each
  // is freed once the list is back.
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 3);
  EXPECT_EQ(RunKelvix(dir, "F1 Esc Enter Esc F1 Esc Enter Esc Esc", entry * 3 + 4000).exit_code, 0);
}

}  // namespace
