// The list and help screens as kelvix carries them: whole streams with 100
// line codes, and the cells they leave on the text page, to the column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <span>
#include <string>

#include "kit/types.h"
#include "pc/machine.h"
#include "tests/programs/kelvix_fixture.h"
#include "viewer/browser.h"
#include "viewer/help_screen.h"
#include "viewer/list_screen.h"

namespace {

using kelvix_test::AttributeAt;
using kelvix_test::Cells;

// A cell no screen writes: what it still holds after the draw was not reached.
constexpr std::uint8_t kMarkChar = 0xB1;
// Paired with kMarkChar: a cell counts as reached when either its character or its attribute
// differs from the mark, so a screen that writes the mark character in another attribute is still
// seen.
constexpr kit::Attribute kMarkAttribute = 0x5D;

// What Walk gathers from one packed screen stream: how many 0x18 codes it holds and whether the
// last code's bytes end exactly at the stream's end.
struct StreamShape {
  int line_codes = 0;
  bool ends_on_code = false;
};

// Steps code by code: 0x19 takes two bytes, 0x1A three, any other code one, and only 0x18 is
// counted. For {0x18, 0x1A, 0x01} the position goes 0, 1, 4, past the size of 3.
StreamShape Walk(std::span<const std::uint8_t> stream) {
  StreamShape shape;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::uint8_t code = stream[at];
    if (code == 0x18) ++shape.line_codes;
    at += code == 0x19 ? 2 : code == 0x1A ? 3 : 1;
  }
  // The position equals the size only when the last code's operands fit inside the stream; a
  // cut-off code leaves it past the end, as in the example above.
  shape.ends_on_code = at == stream.size();
  return shape;
}

TEST(KelvixScreens, EachStreamHoldsExactly100LineCodesAndEndsOnACode) {
  for (const std::span<const std::uint8_t> stream :
       {std::span<const std::uint8_t>(viewer::ListScreen),
        std::span<const std::uint8_t>(viewer::HelpScreen)}) {
    const StreamShape shape = Walk(stream);
    EXPECT_EQ(shape.line_codes, 100);
    EXPECT_TRUE(shape.ends_on_code);
  }
}

// Each test starts with every cell of the text page holding the mark, so cells a draw never
// touched can be told from ones it wrote, written blanks included.
class KelvixScreenPage : public ::testing::Test {
 protected:
  KelvixScreenPage() {
    // The page is character byte then attribute byte for each cell, so stepping by two visits each
    // cell once.
    auto page = machine.video.TextMemory().first(pc::kTextPageBytes);
    for (std::size_t at = 0; at < page.size(); at += 2) {
      page[at] = kMarkChar;
      page[at + 1] = kMarkAttribute;
    }
  }
  // Rows and columns count from 1. Cells takes the row first while AttributeAt takes the column
  // first, so the argument orders differ.
  bool Reached(int column, int row) const {
    return Cells(machine, row, column, column)[0] != static_cast<char>(kMarkChar) ||
           AttributeAt(machine, column, row) != kMarkAttribute;
  }
  // A written space is reached but not ink; a border or glyph cell is both.
  bool Ink(int column, int row) const {
    return Reached(column, row) && Cells(machine, row, column, column) != " ";
  }
  // Scans from column 80 leftwards and returns 0 when nothing on the row was written.
  int LastReached(int row) const {
    for (int column = 80; column >= 1; --column) {
      if (Reached(column, row)) return column;
    }
    return 0;
  }
  bool AnyInk(int row, int first, int last) const {
    for (int column = first; column <= last; ++column) {
      if (Ink(column, row)) return true;
    }
    return false;
  }

  pc::Machine machine;
};

// The list screen's layout: a logo in rows 1-10, a frame along rows 11, 12 and 23 with two-cell
// edges between, an empty interior, a status line on row 24, and row 25 untouched.
TEST_F(KelvixScreenPage, ListScreenLayout) {
  viewer::DrawListScreen(machine);

  for (int row = 1; row <= 10; ++row) EXPECT_TRUE(AnyInk(row, 1, 78)) << "logo row " << row;
  for (int row = 1; row <= 23; ++row) EXPECT_LE(LastReached(row), 78) << "row " << row;
  for (const int row : {11, 12, 23}) {
    for (int column = 2; column <= 78; ++column) {
      EXPECT_TRUE(Ink(column, row)) << "frame row " << row << " column " << column;
    }
  }
  for (int row = 13; row <= 22; ++row) {
    for (const int column : {2, 3, 77, 78}) {
      EXPECT_TRUE(Ink(column, row)) << "edge at row " << row << " column " << column;
    }
    // Columns 4 to 76 are 73 cells, all spaces in attribute 0x08.
    EXPECT_EQ(Cells(machine, row, 4, 76), std::string(73, ' ')) << "row " << row;
    for (int column = 4; column <= 76; ++column) {
      EXPECT_EQ(AttributeAt(machine, column, row), 0x08) << "row " << row << " column " << column;
    }
  }

  // The expected text spans columns 1-76: 19 characters, 48 spaces and 9 characters make 76.
  EXPECT_EQ(Cells(machine, 24, 1, 76),
            "   KELViX v0.00001\xE1" + std::string(48, ' ') + "hELP \xFE F1");
  for (int column = 1; column <= 76; ++column) EXPECT_EQ(AttributeAt(machine, column, 24), 0x0A);
  EXPECT_EQ(LastReached(24), 76);
  EXPECT_EQ(LastReached(25), 0);
}

// The help screen's layout: a logo in rows 1-9, a panel along rows 10 and 21 with two-cell edges,
// and nothing written from row 22 down.
TEST_F(KelvixScreenPage, HelpScreenLayout) {
  viewer::DrawHelpScreen(machine);

  for (int row = 1; row <= 9; ++row) EXPECT_TRUE(AnyInk(row, 1, 77)) << "logo row " << row;
  for (int row = 1; row <= 21; ++row) EXPECT_LE(LastReached(row), 77) << "row " << row;
  for (int row = 22; row <= 25; ++row) EXPECT_EQ(LastReached(row), 0) << "row " << row;
  for (const int row : {10, 21}) {
    for (int column = 2; column <= 77; ++column) {
      EXPECT_TRUE(Ink(column, row)) << "panel row " << row << " column " << column;
    }
  }
  std::string remarks;
  for (int row = 11; row <= 20; ++row) {
    for (const int column : {2, 3, 76, 77}) {
      EXPECT_TRUE(Ink(column, row)) << "edge at row " << row << " column " << column;
    }
    // Rows 11-13, 15, 17 and 20 carry text; rows 14, 16, 18 and 19 are blank between the edges.
    const bool text_row = row <= 13 || row == 15 || row == 17 || row == 20;
    EXPECT_EQ(AnyInk(row, 4, 75), text_row) << "row " << row;
    remarks += Cells(machine, row, 4, 75);
  }
  // Remarks only: the help names no keys.
  std::ranges::transform(remarks, remarks.begin(), [](char c) {
    // std::tolower gets the byte as unsigned char, since a negative char value other than EOF is
    // undefined for it.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  for (const char* key : {"enter", "escape", "esc ", "f1", "arrow", "cursor key", "page key"}) {
    EXPECT_EQ(remarks.find(key), std::string::npos) << key;
  }
}

}  // namespace
