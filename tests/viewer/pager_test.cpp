#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/console.h"
#include "pc/machine.h"
#include "tests/support/program_run.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

using testing_support::RowText;
using testing_support::TempDir;

// Lines "row 001" ... each ended by carriage return and line feed, numbered from first.
std::string Lines(int count, int first = 1) {
  std::string out;
  char line[24];
  for (int n = first; n < first + count; ++n) {
    std::snprintf(line, sizeof line, "row %03d\r\n", n);
    out += line;
  }
  return out;
}

std::string Label(int row) {
  char line[24];
  std::snprintf(line, sizeof line, "row %03d", row);
  return line;
}

// One machine, one console and one interpreter over a scratch directory.
class LoadTest : public ::testing::Test {
 protected:
  LoadTest() : machine(pc::MachineOptions{.current_directory = dir.path()}) {
    console.InitConsole();
  }
  std::uint16_t Load(std::string_view name) {
    viewer::LoadFile(console, ansi, kit::Bytes(name));
    EXPECT_EQ(machine.dos_files.OpenCount(), 0u) << name;
    return ansi.Row;
  }
  // Writes a file and lists the directory again, as the browser does before
  // a view: DOS opens names as the last search showed them.
  void Write(std::string_view name, std::string_view bytes) {
    dir.Write(name, bytes);
    machine.dos_files.FindFirst("*.*", 0);
  }
  std::uint16_t LoadBytes(std::string_view bytes) {
    Write("ART.ANS", bytes);
    return Load("ART.ANS");
  }
  std::string PageRow(int row, int columns = 80) const {
    std::string out;
    for (int column = 1; column <= columns; ++column) {
      const std::uint8_t ch = ansi.Cells()[kit::CellByte(column, row)];
      out += ch == 0 ? '.' : static_cast<char>(ch);
    }
    return out;
  }

  TempDir dir;
  pc::Machine machine;
  kit::Console console{machine};
  viewer::AnsiInterpreter ansi{console};
};

TEST_F(LoadTest, EndRowOfTypicalFiles) {
  struct Case {
    std::string_view what;
    std::string bytes;
    int end_row;
  };
  const Case cases[] = {
      {"empty", "", 1},
      {"24 lines", Lines(24), 25},
      {"30 lines", Lines(30), 31},
      {"80-character line", std::string(80, '=') + "\r\n", 3},
      {"0x1A ends the art", "ab\x1a" + Lines(10), 1},
      {"homed at the end", Lines(30) + "\x1b[H", 1},
      {"line feed on row 249", Lines(260), 250},
      {"moved below the page", Lines(240) + "\x1b[20B", 261},
      {"moved above the page", Lines(10) + "\x1b[20A", 65527},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadBytes(c.bytes), c.end_row) << c.what;
}

TEST_F(LoadTest, WhatReachesThePage) {
  LoadBytes(std::string(80, '=') + "\r\nab\ncd\rX\x1a" + "hidden");
  EXPECT_EQ(PageRow(1), std::string(80, '='));
  EXPECT_EQ(PageRow(2, 3), "...");  // the wrap already moved down a row
  EXPECT_EQ(PageRow(3, 3), "ab.");
  // A line feed keeps the column; a carriage return goes back to its row's start.
  EXPECT_EQ(PageRow(4, 5), "X.cd.");
}

TEST_F(LoadTest, RowLimitStopsLoading) {
  // The character at column 80 of row 249 ends it; the next is never drawn.
  LoadBytes(std::string(80 * 249, 'x') + "y");
  EXPECT_EQ(ansi.Row, 250);
  EXPECT_EQ(PageRow(250, 2), "..");
  // One sequence may carry its text into row 250, no further.
  LoadBytes("\x1b[249;75H\x1b[1234567890qzzz");
  EXPECT_EQ(PageRow(249).substr(74), "123456");
  EXPECT_EQ(PageRow(250, 6), "7890Q.");
}

TEST(LoadPageTest, TakesNoByteAfterTheLimitOr0x1A) {
  pc::Machine machine;
  kit::Console console(machine);
  viewer::AnsiInterpreter ansi(console);
  // A 2 GB stream of zero bytes: loading stops after 249 full rows.
  std::uint64_t taken = 0;
  ansi.StartPage();
  viewer::LoadPage(ansi, [&]() -> std::optional<std::uint8_t> {
    if (taken == 0x80000000u) return std::nullopt;
    ++taken;
    return 0;
  });
  EXPECT_EQ(taken, 80u * 249u);
  EXPECT_EQ(ansi.Row, 250);

  const std::string_view art = "abc\x1a\x1b[31mdef";
  ansi.StartPage();
  EXPECT_EQ(viewer::LoadBytes(ansi, kit::Bytes(art)), 4u);  // the 0x1A is the last byte read
}

TEST_F(LoadTest, HugeSparseFileStopsAtRow250) {
  const auto path = dir.Write("HUGE.ANS", "");
  ASSERT_EQ(::truncate(path.c_str(), 0x7FFFFFFF), 0);
  machine.dos_files.FindFirst("*.*", 0);
  EXPECT_EQ(Load("HUGE.ANS"), 250);
}

TEST_F(LoadTest, FilesThatCannotBeReadGiveAnEmptyPage) {
  for (const char* name : {"ART.ANS", "GONE.ANS", "FIFO.ANS", "DIR.ANS"})
    dir.Write(name, Lines(30));
  ASSERT_TRUE(machine.dos_files.FindFirst("*.ANS", 0));
  dir.SpoilListedFiles();
  for (const char* name : {"GONE.ANS", "FIFO.ANS", "DIR.ANS", "NEVER.ANS", "BAD/NAME.ANS"}) {
    ASSERT_EQ(Load("ART.ANS"), 31);  // something on the page before
    EXPECT_EQ(Load(name), 1) << name;
    for (const std::uint8_t b : ansi.Cells()) ASSERT_EQ(b, 0) << name;
  }
}

// The viewer on a headless machine: each named file viewed in turn.
pc::Program Viewer(std::vector<std::string> names, std::vector<std::uint16_t> typed_first = {}) {
  return [names, typed_first](pc::Machine& machine) {
    kit::Console console(machine);
    console.InitConsole();
    viewer::AnsiInterpreter ansi(console);
    for (const std::uint16_t key : typed_first) machine.TypeKey(key);
    for (const std::string& name : names) viewer::ViewFile(console, ansi, kit::Bytes(name));
  };
}

std::string Repeat(std::string_view token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) (out += token) += ' ';
  return out;
}

TEST(PagerTest, Scrolling) {
  struct Case {
    std::string_view what;
    std::string bytes;
    std::string keys;
    int top;
  };
  const Case cases[] = {
      {"24 lines do not scroll", Lines(24), "Down PgDn", 1},
      {"30 lines: Down stops at 7", Lines(30), Repeat("Down", 7), 7},
      {"30 lines: PgDn moves six", Lines(30), "PgDn", 7},
      {"PgDn moves 23", Lines(260), "PgDn", 24},
      {"PgDn twice", Lines(260), "PgDn PgDn", 47},
      {"PgUp from 10 to 1", Lines(260), Repeat("Down", 9) + "PgUp", 1},
      {"PgUp from 31 to 8", Lines(260), Repeat("Down", 30) + "PgUp", 8},
      {"Up and Down", Lines(260), "Down Down Down Up", 3},
      {"the last rows", Lines(260), Repeat("PgDn", 11), 226},
      {"other keys do nothing", Lines(30), "Left Right a Enter F1 Home End Down", 2},
      {"homed at the end", Lines(30) + "\x1b[H", "Down PgDn", 1},
      {"end row below the page", Lines(240) + "\x1b[20B", Repeat("PgDn", 11) + "Down Up", 225},
      {"end row wrapped above", Lines(248) + "\x1b[250A", Repeat("PgDn", 11) + "Down Up", 225},
      {"end row 0", Lines(30) + "\x1b[31A", "Down PgDn Up", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("ART.ANS", c.bytes);
    const auto run = testing_support::RunHeadless(Viewer({"ART.ANS"}), c.keys + " Esc",
                                                  {.current_directory = dir.path()});
    ASSERT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(RowText(*run.machine, 1).substr(0, 7), Label(c.top)) << c.what;
  }
}

TEST(PagerTest, PageKeysPauseBeforeEachRow) {
  TempDir dir;
  dir.Write("ART.ANS", Lines(260));
  // PgDn is typed at 0 ms and takes 23 steps of 10 ms.
  const auto run = testing_support::RunHeadless(Viewer({"ART.ANS"}), "PgDn Esc",
                                                {.current_directory = dir.path()});
  EXPECT_GE(run.machine->Now(), pc::MillisToMicros(230));
}

TEST(PagerTest, KeysTypedWhileLoadingAreReadAfterTheFirstScreen) {
  TempDir dir;
  dir.Write("ART.ANS", Lines(100));
  const auto run =
      testing_support::RunHeadless(Viewer({"ART.ANS"}, {pc::key_word::kDown, pc::key_word::kDown}),
                                   "Esc", {.current_directory = dir.path()});
  EXPECT_EQ(RowText(*run.machine, 1).substr(0, 7), Label(3));
}

TEST(PagerTest, EmptyAndMissingFilesShowABlackPage) {
  TempDir dir;
  dir.Write("EMPTY.ANS", "");
  for (const char* name : {"EMPTY.ANS", "NONE.ANS"}) {
    const auto run = testing_support::RunHeadless(Viewer({name}), "Down PgDn Esc",
                                                  {.current_directory = dir.path()});
    EXPECT_EQ(run.exit_code, 0);
    const auto text = run.machine->video.TextMemory();
    for (std::size_t i = 0; i < pc::kTextPageBytes; ++i) ASSERT_EQ(text[i], 0) << name;
  }
}

// The attribute, the saved cursor and a failed open as later views find them.
TEST(PagerTest, WhatOneViewLeavesTheNext) {
  TempDir dir;
  dir.Write("FIRST.ANS", "\x1b[5;10H\x1b[s\x1b[1;33;44mA");
  dir.Write("SECOND.ANS", "\x1b[uB");
  dir.Write("THIRD.ANS", Lines(3));
  const auto run =
      testing_support::RunHeadless(Viewer({"FIRST.ANS", "SECOND.ANS", "NONE.ANS", "THIRD.ANS"}),
                                   "Esc Esc Esc Esc", {.current_directory = dir.path()});
  ASSERT_EQ(run.exit_code, 0);
  // THIRD.ANS still loads after a view that could not open its file.
  EXPECT_EQ(RowText(*run.machine, 3).substr(0, 7), Label(3));
  EXPECT_EQ(run.machine->video.TextMemory()[kit::CellByte(1, 3) + 1], 0x1E);
}

TEST(PagerTest, SecondViewDrawsAtTheEarlierSaveInTheEarlierColour) {
  TempDir dir;
  dir.Write("FIRST.ANS", "\x1b[5;10H\x1b[s\x1b[1;33;44mA");
  dir.Write("SECOND.ANS", "\x1b[uB");
  const auto run = testing_support::RunHeadless(Viewer({"FIRST.ANS", "SECOND.ANS"}), "Esc Esc",
                                                {.current_directory = dir.path()});
  const auto text = run.machine->video.TextMemory();
  EXPECT_EQ(text[kit::CellByte(10, 5)], 'B');
  EXPECT_EQ(text[kit::CellByte(10, 5) + 1], 0x1E);
  EXPECT_EQ(text[kit::CellByte(11, 5)], 0);  // FIRST.ANS's 'A' is gone with its page
}

// Every file of the shared corpus loads; a few known facts about them.
TEST(PagerArtTest, RealFilesLoad) {
  if (const auto missing = testing_support::MissingArtCorpus(KB_SHARED_ART_DIR)) {
    GTEST_SKIP() << *missing;
  }
  pc::Machine machine(pc::MachineOptions{.current_directory = KB_SHARED_ART_DIR});
  kit::Console console(machine);
  console.InitConsole();
  viewer::AnsiInterpreter ansi(console);
  std::vector<std::string> names;
  for (auto found = machine.dos_files.FindFirst("*.*", 0); found;
       found = machine.dos_files.FindNext()) {
    names.push_back(found->name);
  }
  ASSERT_GE(names.size(), 23u);
  for (const std::string& name : names) {
    viewer::LoadFile(console, ansi, kit::Bytes(name));
    EXPECT_EQ(machine.dos_files.OpenCount(), 0u) << name;
  }

  struct Fact {
    std::string_view name;
    int end_row;
  };
  const Fact facts[] = {
      {"BF-TUTOR.ANS", 250},  // 469 lines: stops at the page's end
      {"ANSINUL.ANS", 250},   // 248 lines, some wider than 80
      {"ZO-EAGLE.ANS", 250},  // few line feeds, long wrapped lines
      {"M0-CCCP.ASC", 226},   // 225 lines, no 0x1A
      {"DR-HEART.ASC", 143},  // 142 lines, then 0x1A
  };
  for (const Fact& f : facts) {
    viewer::LoadFile(console, ansi, kit::Bytes(f.name));
    EXPECT_EQ(ansi.Row, f.end_row) << f.name;
  }

  // No 0x1A before its SAUCE record, so the record is drawn as art.
  viewer::LoadFile(console, ansi, kit::Bytes("JAH-MENU.ANS"));
  const std::string_view page(reinterpret_cast<const char*>(ansi.Cells().data()),
                              ansi.Cells().size());
  std::string text;
  for (std::size_t i = 0; i < page.size(); i += 2) text += page[i];
  EXPECT_NE(text.find("SAUCE00menu"), std::string::npos);
}

}  // namespace
