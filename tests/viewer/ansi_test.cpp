#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kit/console.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

using namespace std::string_literals;

class AnsiTest : public ::testing::Test {
 protected:
  AnsiTest() {
    console.InitConsole();
    ansi.StartPage();
  }
  // Bytes as the pager hands them on: carriage return and line feed move the cursor.
  void Feed(std::string_view bytes) {
    for (const char c : bytes) viewer::LoadByte(ansi, static_cast<std::uint8_t>(c));
  }
  std::uint8_t CharAt(int column, int row) const {
    return ansi.Cells()[kit::CellByte(column, row)];
  }
  std::uint8_t AttributeAt(int column, int row) const {
    return ansi.Cells()[kit::CellByte(column, row) + 1];
  }
  // The characters of one page row, zero cells as '.'.
  std::string RowText(int row, int columns = 80) const {
    std::string out;
    for (int column = 1; column <= columns; ++column) {
      const std::uint8_t ch = CharAt(column, row);
      out += ch == 0 ? '.' : static_cast<char>(ch);
    }
    return out;
  }
  bool PageIsEmpty() const {
    for (const std::uint8_t b : ansi.Cells()) {
      if (b != 0) return false;
    }
    return true;
  }

  pc::Machine machine;
  kit::Console console{machine};
  viewer::AnsiInterpreter ansi{console};
};

TEST_F(AnsiTest, RenditionOrderBoldAndBlink) {
  struct Case {
    std::string_view bytes;
    kit::Attribute before;
    kit::Attribute after;
  };
  const Case cases[] = {
      {"\x1b[m", 0x9E, 0x07},              // no parameter is a reset
      {"\x1b[1;31m", 0x07, 0x0C},          // bold red
      {"\x1b[1;31m\x1b[32m", 0x07, 0x0A},  // bold stays for the next command
      {"\x1b[1m\x1b[0;33m", 0x07, 0x06},   // 0 clears bold
      {"\x1b[33;0m", 0x07, 0x07},          // in order: the reset comes last
      {"\x1b[34;41m", 0x07, 0x41},         // ANSI blue is colour 1, red is 4
      {"\x1b[36;42m", 0x70, 0x23},         // cyan 3 on green 2
      {"\x1b[44m", 0x8F, 0x97},            // background keeps blink; bright follows Bold only
      {"\x1b[5;31m", 0x07, 0x04},          // a foreground clears blink
      {"\x1b[31;5m", 0x07, 0x84},          // blink after the colour stays
      {"\x1b[5;5m", 0x87, 0x87},           // blink toggles, twice is none
      {"\x1b[5m", 0x84, 0x04},             // blink toggles off too
      {"\x1b[286m", 0x07, 0x00},           // 286 wraps to 30: black
      {"\x1b[38;5;9m", 0x07, 0x87},        // 256-colour form: only the 5 acts
      {"\x1b[1;30;40m\x1b[2;3;99m", 0x07, 0x08},  // unknown values do nothing
  };
  for (const Case& c : cases) {
    ansi.StartPage();
    console.CurrentAttribute = c.before;
    Feed(c.bytes);
    EXPECT_EQ(console.CurrentAttribute, c.after) << testing::PrintToString(std::string(c.bytes));
    EXPECT_FALSE(ansi.InEscape);
  }
}

TEST_F(AnsiTest, StartPageClearsBoldButKeepsTheAttribute) {
  Feed("\x1b[1;31m");
  ansi.StartPage();
  EXPECT_EQ(console.CurrentAttribute, 0x0C);
  Feed("x\x1b[32m");
  EXPECT_EQ(AttributeAt(1, 1), 0x0C);
  EXPECT_EQ(console.CurrentAttribute, 0x02);
}

TEST_F(AnsiTest, CursorCommands) {
  struct Case {
    std::string_view bytes;
    int column;
    int row;
  };
  const Case cases[] = {
      {"abc\x1b[2J", 1, 1},  // clear screen only homes
      {"abc\x1bH", 1, 1},    // no '[' needed
      {"\x1b[?7h", 1, 7},    // h is H: row 7
      {"\x1b[5H", 1, 5},
      {"\x1b[;5H", 5, 1},
      {"\x1b[0;0H", 1, 1},
      {"\x1b[3;7f", 7, 3},
      {"\x1b[5;7H\x1b[4H", 1, 4},       // a column not given is 1, not the old 7
      {"\x1b[5;10H\x1b[2;3;4H", 3, 2},  // further parameters ignored
      {"\x1b[300C", 45, 1},             // 300 wraps to 44
      {"\x1b[99C", 80, 1},
      {"\x1b[40C\x1b[99D", 1, 1},
      {"\x1b[3C\x1b[D", 3, 1},  // 0 or none moves by 1
      {"\x1b[5B\x1b[2A", 1, 4},
      {"\x1b[1[0C", 11, 1},  // '[' is skipped anywhere in a sequence
      {"\x1b[2E3C", 24, 1},  // E leaves the sequence open; the digits go on
      {"\x1b[5;10H\x1b[s\x1b[H\x1b[u", 10, 5},
      {"\x1b[5;10H\x1bs\x1b[HxyZ\x1bU", 10, 5},  // lower and upper case alike
  };
  for (const Case& c : cases) {
    ansi.StartPage();
    Feed(c.bytes);
    EXPECT_EQ(ansi.Column, c.column) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(ansi.Row, c.row) << testing::PrintToString(std::string(c.bytes));
    EXPECT_FALSE(ansi.InEscape);
  }
}

TEST_F(AnsiTest, SequencesNotUnderstoodAreDrawnAsText) {
  struct Case {
    std::string_view bytes;
    std::string_view row1;  // first 12 cells, zero cells as '.'
    int column;
    bool in_escape;
  };
  const Case cases[] = {
      {"\x1b[2K", "2K..........", 3, false},
      {"\x1b[1;2x", "1;2X........", 5, false},              // upper-cased when drawn
      {"\x1b[?33lx", "?33LX.......", 6, false},             // l keeps the sequence open
      {"\x1b[12\x1b[3C", "12..........", 6, false},         // ESC draws what was collected
      {"\x1b[1\x01", "1\x01..........", 3, false},          // a control code ends it
      {"\x1b[\xb0", "\xb0...........", 2, false},           // so does a high byte
      {"\x1b[0;100 D", "0;100 D.....", 8, false},           // blank ends it; D is text then
      {"\x1b[12", "............", 1, true},                 // still open: nothing yet
      {"\x07\x08\x09", "\x07\x08\x09.........", 4, false},  // controls outside are glyphs
  };
  for (const Case& c : cases) {
    ansi.StartPage();
    Feed(c.bytes);
    EXPECT_EQ(RowText(1, 12), c.row1) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(ansi.Column, c.column) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(ansi.InEscape, c.in_escape);
  }
}

TEST_F(AnsiTest, OverlongSequenceDrawsOnlyItsFirst80Characters) {
  std::string digits;
  for (int i = 0; i < 9; ++i) digits += "0123456789";
  Feed("\x1b[" + digits + "q");
  std::string first80;
  for (int i = 0; i < 8; ++i) first80 += "0123456789";
  EXPECT_EQ(RowText(1), first80);
  EXPECT_EQ(RowText(2, 3), "...");
  EXPECT_EQ(ansi.Column, 1);
  EXPECT_EQ(ansi.Row, 2);
}

TEST_F(AnsiTest, CellsTakeTheAttributeOfTheirMomentAndWrapAt80) {
  Feed("\x1b[31mA\x1b[44mB");
  EXPECT_EQ(AttributeAt(1, 1), 0x04);
  EXPECT_EQ(AttributeAt(2, 1), 0x14);
  Feed("\x1b[1;79H");
  Feed("xyz");
  EXPECT_EQ(CharAt(80, 1), 'y');
  EXPECT_EQ(CharAt(1, 2), 'z');
  EXPECT_EQ(ansi.Column, 2);
  EXPECT_EQ(ansi.Row, 2);
}

TEST_F(AnsiTest, CarriageReturnAndLineFeedActInsideASequence) {
  Feed("ab\x1b[3\r\n1m");
  EXPECT_EQ(ansi.Column, 1);
  EXPECT_EQ(ansi.Row, 2);
  EXPECT_EQ(console.CurrentAttribute, 0x04);
  Feed("\n");  // a line feed keeps the column
  Feed("cd\rX");
  EXPECT_EQ(RowText(3, 3), "Xd.");
}

TEST_F(AnsiTest, StartPageDropsAnOpenSequenceAndKeepsTheSavedCursor) {
  Feed("\x1b[5;10H\x1b[s\x1b[12");
  ansi.StartPage();
  EXPECT_TRUE(PageIsEmpty());
  EXPECT_EQ(ansi.Column, 1);
  EXPECT_EQ(ansi.Row, 1);
  Feed("ab\x1b[uQ");  // no "12" drawn; restore goes to the earlier file's save
  EXPECT_EQ(RowText(1, 4), "ab..");
  EXPECT_EQ(CharAt(10, 5), 'Q');
}

// Cursor commands can leave the page; what is written there goes nowhere,
// while the cursor keeps the arithmetic the pager sees.
TEST_F(AnsiTest, WritesOffThePageAreDropped) {
  struct Case {
    std::string_view bytes;
    int column;
    int row;
  };
  const Case cases[] = {
      {"\x1b[2Axyz", 4, 65535},    // above row 1: the row wraps
      {"\x1b[Axyz", 4, 0},         // row 0 is no row
      {"\x1b[1;200Ha", 1, 2},      // past column 80: dropped, then wrapped
      {"\x1b[255;1Hxyz", 4, 255},  // below row 250
      {"\x1b[249;1H\x1b[9Bxyz", 4, 258},
      {"\x1b[uab", 2, 0},  // restore before any save: no cell
  };
  for (const Case& c : cases) {
    viewer::AnsiInterpreter fresh(console);  // saved cursor still zero
    fresh.StartPage();
    for (const char ch : c.bytes) viewer::LoadByte(fresh, static_cast<std::uint8_t>(ch));
    EXPECT_EQ(fresh.Column, c.column) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(fresh.Row, c.row) << testing::PrintToString(std::string(c.bytes));
    for (const std::uint8_t b : fresh.Cells())
      ASSERT_EQ(b, 0) << testing::PrintToString(std::string(c.bytes));
  }
  // A line feed brings row 0 back onto the page, where the next cell lands.
  Feed("\x1b[Axyz\nq");
  EXPECT_EQ(RowText(1, 5), "...q.");
}

TEST_F(AnsiTest, TheLastCellOfThePageIsWritable) {
  Feed("\x1b[250;80Hab");
  EXPECT_EQ(ansi.Cells()[39998], 'a');
  EXPECT_EQ(ansi.Column, 2);
  EXPECT_EQ(ansi.Row, 251);
}

TEST_F(AnsiTest, ParametersAfterThe50thAreDropped) {
  // Parameters 1-49 are 0, the 50th is 33; 300 more would set a background.
  std::string bytes = "\x1b[";
  for (int i = 0; i < 49; ++i) bytes += "0;";
  bytes += "33";
  for (int i = 0; i < 300; ++i) bytes += ";44";
  Feed("\x1b[7;9H\x1b[s\x1b[3;4H");
  Feed(bytes + "m");
  EXPECT_EQ(console.CurrentAttribute, 0x06);
  EXPECT_EQ(ansi.Column, 4);
  EXPECT_EQ(ansi.Row, 3);
  EXPECT_EQ(ansi.SavedColumn, 9);
  EXPECT_EQ(ansi.SavedRow, 7);
  EXPECT_EQ(ansi.ParamCount, 51);
  EXPECT_EQ(ansi.Params[50], 33);
  EXPECT_EQ(ansi.Collected.length, 80);
  EXPECT_FALSE(ansi.InEscape);
  // A move reads its first parameter as usual after all that.
  Feed("\x1b[2C");
  EXPECT_EQ(ansi.Column, 6);
}

}  // namespace
