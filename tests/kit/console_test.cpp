/*
 * Tests kit::Console against a fresh pc::Machine: attribute arithmetic, windows and cursor
 * addressing, writing with wrap, scroll and control characters, line insert and delete, two-call
 * extended keys, and exact virtual waits. The break and runtime-error exits run inside pc::Run,
 * which returns the exit code. Console coordinates are 1-based, while bios_video reports 0-based
 * cursor positions.
 */
#include <gtest/gtest.h>

#include "kit/console.h"
#include "kit/heap_block.h"
#include "kit/vga.h"
#include "pc/run.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::RowText;

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { console.InitConsole(); }
  std::uint8_t CharAt(int column, int row) const {
    // The character byte of a cell; the attribute byte follows it.
    return machine.video.TextMemory()[kit::CellByte(column, row)];
  }
  std::uint8_t AttributeAt(int column, int row) const {
    return machine.video.TextMemory()[kit::CellByte(column, row) + 1];
  }
  // Row r holds the letter 'A' + r - 1 in every column.
  void FillRowsWithLetters() {
    auto text = machine.video.TextMemory();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        text[kit::CellByte(column, row)] = static_cast<std::uint8_t>('A' + row - 1);
      }
    }
  }
  pc::Machine machine;
  kit::Console console{machine};
};

TEST_F(ConsoleTest, InitTakesTheAttributeUnderTheCursorWithoutBlink) {
  pc::Machine m;
  // Byte 1 is the attribute of the top-left cell, under the cursor at start. 0x9E with its blink
  // bit 0x80 cleared gives 0x1E.
  m.video.TextMemory()[1] = 0x9E;
  kit::Console c(m);
  c.InitConsole();
  EXPECT_EQ(c.CurrentAttribute, 0x1E);
  EXPECT_TRUE(c.BreakCheck);
}

TEST_F(ConsoleTest, InitTurnsAGraphicsModeIntoText) {
  pc::Machine m;
  kit::SetVideoMode(m, 0x13);
  kit::Console c(m);
  c.InitConsole();
  EXPECT_EQ(m.video.Mode(), pc::VideoMode::kText80x25);
}

TEST_F(ConsoleTest, ColourOperations) {
  struct Case {
    kit::Attribute before;
    char op;  // F foreground, B background
    std::uint8_t colour;
    kit::Attribute after;
  };
  // Traced: 0x9F with foreground 10 gives 0x1A, so blink is dropped. Foreground 18 (16 + 2) on
  // 0x17 gives 0x92, so values above 15 set blink. Background 2 on 0x9F gives 0xAF, keeping blink.
  // Background 9 on 0x0F gives 0x1F, so only its low three bits count.
  for (const Case c : {Case{0x9F, 'F', 10, 0x1A}, Case{0x17, 'F', 18, 0x92},
                       Case{0x9F, 'B', 2, 0xAF}, Case{0x0F, 'B', 9, 0x1F}}) {
    console.CurrentAttribute = c.before;
    if (c.op == 'F')
      console.SetForeground(c.colour);
    else
      console.SetBackground(c.colour);
    EXPECT_EQ(console.CurrentAttribute, c.after) << c.op << int{c.colour};
  }
  console.CurrentAttribute = 0x17;
  // Bright is bit 0x08 of the foreground.
  console.SetBright();
  EXPECT_EQ(console.CurrentAttribute, 0x1F);
  console.ClearBright();
  EXPECT_EQ(console.CurrentAttribute, 0x17);
}

TEST_F(ConsoleTest, SetWindowOnlyWithinTheScreen) {
  console.MoveCursor(10, 10);
  // Column 0 and column 81 lie off the screen, and right 4 lies left of left 5, so none of these
  // three calls applies. The cursor stays at 0-based 9,9.
  console.SetWindow(0, 1, 80, 25);  // changes nothing, not even the cursor
  console.SetWindow(1, 1, 81, 25);
  console.SetWindow(5, 13, 4, 22);
  EXPECT_EQ(machine.bios_video.CursorColumn(), 9);
  EXPECT_EQ(machine.bios_video.CursorRow(), 9);
  // A valid window puts the cursor at its top-left: 0-based 4,12 is screen 5,13.
  console.SetWindow(5, 13, 76, 22);
  EXPECT_EQ(machine.bios_video.CursorColumn(), 4);
  EXPECT_EQ(machine.bios_video.CursorRow(), 12);
  console.MoveCursor(73, 1);  // outside the window's 72 columns: ignored
  EXPECT_EQ(machine.bios_video.CursorColumn(), 4);
  console.MoveCursor(72, 10);
  // Window-relative 72,10 is screen column 5+72-1 = 76 and row 13+10-1 = 22, which is 0-based
  // 75,21.
  EXPECT_EQ(machine.bios_video.CursorColumn(), 75);
  EXPECT_EQ(machine.bios_video.CursorRow(), 21);
}

TEST_F(ConsoleTest, WritingWrapsScrollsAndActsOnControls) {
  console.CurrentAttribute = 0x1E;
  // "hi" is right-aligned in a width of 5.
  console.WriteText("hi", 5);
  EXPECT_EQ(RowText(machine, 1).substr(0, 6), "   hi ");
  EXPECT_EQ(AttributeAt(1, 1), 0x1E);
  // CR returns to column 1, Y overwrites X after the backspace, and BEL beeps without printing.
  console.WriteText("\rX\bY\x07");
  EXPECT_EQ(RowText(machine, 1).substr(0, 6), "Y  hi ");
  EXPECT_EQ(machine.bios_video.BeepCount(), 1u);
  // The 80th character on row 25 scrolls the whole screen up.
  console.MoveCursor(80, 25);
  console.WriteText("Z");
  EXPECT_EQ(CharAt(80, 24), 'Z');
  EXPECT_EQ(CharAt(1, 25), ' ');
  EXPECT_EQ(AttributeAt(1, 25), 0x1E);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 25);
  // Backspace stops at the left column.
  console.WriteText("\b\b");
  EXPECT_EQ(console.WhereX(), 1);
}

TEST_F(ConsoleTest, NewLineAtTheBottomOfAWindowScrollsOnlyTheWindow) {
  FillRowsWithLetters();
  console.SetWindow(5, 13, 76, 22);
  console.MoveCursor(1, 10);
  console.CurrentAttribute = 0x0A;
  // Window row 10 is screen row 22, the window's bottom, so the new line scrolls rows 14 to 22 up
  // by one. Row r holds 'A'+r-1, so row 14 holds 'N' and row 23 holds 'W'.
  console.NewLine();
  EXPECT_EQ(CharAt(5, 13), 'N');  // row 14 moved up
  EXPECT_EQ(CharAt(4, 13), 'M');  // outside the window
  EXPECT_EQ(CharAt(5, 22), ' ');
  EXPECT_EQ(AttributeAt(5, 22), 0x0A);
  EXPECT_EQ(CharAt(5, 23), 'W');
}

TEST_F(ConsoleTest, DeleteAndInsertLineWorkFromTheCursorRow) {
  FillRowsWithLetters();
  console.SetWindow(5, 13, 76, 22);
  console.CurrentAttribute = 0x4F;
  // After SetWindow the cursor is at the window's top row 13, so that row is deleted. Column 77
  // lies outside the window and keeps 'M'.
  console.DeleteLine();
  EXPECT_EQ(CharAt(5, 13), 'N');
  EXPECT_EQ(AttributeAt(76, 22), 0x4F);
  EXPECT_EQ(CharAt(77, 13), 'M');
  console.InsertLine();
  EXPECT_EQ(CharAt(5, 13), ' ');
  EXPECT_EQ(AttributeAt(5, 13), 0x4F);
  EXPECT_EQ(CharAt(5, 14), 'N');
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
  // Only window rows 13 to 22 are blanked; row 23 keeps 'W'.
  console.ClearWindow();
  EXPECT_EQ(CharAt(40, 18), ' ');
  EXPECT_EQ(CharAt(40, 23), 'W');
}

TEST_F(ConsoleTest, GetKeyGivesExtendedKeysInTwoCalls) {
  machine.TypeKey(pc::key_word::kUp);
  machine.TypeKey(pc::key_word::kEnter);
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_TRUE(console.KeyWaiting());  // the pending scan code
  EXPECT_EQ(console.GetKey(), 72);
  EXPECT_EQ(console.GetKey(), 13);
  EXPECT_FALSE(console.KeyWaiting());
}

TEST_F(ConsoleTest, WaitMsMovesMachineTimeExactly) {
  const pc::Micros before = machine.Now();
  console.WaitMs(0);
  EXPECT_EQ(machine.Now(), before);
  console.WaitMs(30);
  EXPECT_EQ(machine.Now(), before + pc::MillisToMicros(30));
}

// Ctrl-Break with the break check on: "^C", CR LF, keyboard emptied, exit 255.
TEST(ConsoleBreak, BreakCheckEndsTheProgramWith255) {
  pc::Machine machine;
  pc::InterruptVector original = [] {};
  machine.SetVector(0x1B, original);
  const int code = pc::Run(machine, [](pc::Machine& m) {
    kit::Console console(m);
    console.InitConsole();
    console.WriteText("ab");
    m.TypeKey(pc::key_word::kEnter);
    // The break is acted on while GetKey waits, so neither that call's result nor the failure
    // after it is reached. The queued Enter and Escape are discarded.
    m.TypeCtrlBreak();
    m.TypeKey(pc::key_word::kEscape);
    EXPECT_EQ(console.GetKey(), 13);
    ADD_FAILURE() << "the break check did not stop the program";
  });
  EXPECT_EQ(code, 255);
  // "^C" follows "ab", and CR LF leaves the cursor at 0-based row 1, column 0.
  EXPECT_EQ(RowText(machine, 1).substr(0, 5), "ab^C ");
  EXPECT_EQ(machine.bios_video.CursorRow(), 1);
  EXPECT_EQ(machine.bios_video.CursorColumn(), 0);
  EXPECT_TRUE(machine.keyboard.Empty());
  EXPECT_TRUE(machine.GetVector(0x1B));  // the vector found at start is back
}

TEST(ConsoleBreak, BreakCheckOffLetsCtrlBreakThroughAsCode3) {
  pc::Machine machine;
  const int code = pc::Run(machine, [](pc::Machine& m) {
    kit::Console console(m);
    console.InitConsole();
    console.BreakCheck = false;
    m.TypeCtrlBreak();
    EXPECT_EQ(console.GetKey(), 3);
    console.EndProgram(0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(machine.GetVector(0x1B));
}

TEST(ConsoleAbort, AbortRunReportsOnStandardOutputAndExits203) {
  // A 64-byte heap: the allocation of 40 fits, and the one of 4000 aborts without returning.
  pc::Machine machine(pc::MachineOptions{.heap_bytes = 64});
  const int code = pc::Run(machine, [](pc::Machine& m) {
    kit::Console console(m);
    console.InitConsole();
    auto fits = kit::HeapBlock<std::array<std::uint8_t, 4000>>::Allocate(console, 40);
    auto too_big = kit::HeapBlock<std::array<std::uint8_t, 4000>>::Allocate(console, 4000);
    ADD_FAILURE() << "allocation past the heap returned";
  });
  EXPECT_EQ(code, 203);
  const std::string& report = machine.ConsoleOutput();
  // "Runtime error 203 at SSSS:OOOO.\r\n" is 18 + 3 + 9 + 3 = 33 bytes, with uppercase hex at
  // offsets 21 to 24 and 26 to 29.
  ASSERT_EQ(report.size(), 33u) << report;
  EXPECT_EQ(report.substr(0, 18), "Runtime error 203 ");
  EXPECT_EQ(report.substr(18, 3), "at ");
  for (const std::size_t at : {21, 22, 23, 24, 26, 27, 28, 29}) {
    EXPECT_TRUE(std::isxdigit(report[at]) && !std::islower(report[at])) << report;
  }
  EXPECT_EQ(report[25], ':');
  EXPECT_EQ(report.substr(30), ".\r\n");
  EXPECT_FALSE(machine.GetVector(0x1B));
}

}  // namespace
