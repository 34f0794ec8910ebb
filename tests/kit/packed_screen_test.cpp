/*
 * Tests kit::UnpackScreen, which decodes a byte stream into an 80x25 page of character and
 * attribute bytes, and the tools that write such streams. The cases show the codes: 00h to 0Fh set
 * the foreground, 10h to 17h the background, 18h starts a new row, 19h n writes n+1 blanks, 1Ah n
 * c writes n+1 copies of c, 1Bh toggles blink, and 1Ch to 1Fh do nothing. Any other byte is a
 * literal. PackScreen must invert the decoder exactly, optionally with a given count of line
 * codes, and ParseScreenSource builds its input from a text format.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "kit/packed_screen.h"
#include "tools/screen_source.h"

namespace {

using Page = std::array<std::uint8_t, 4000>;

// A page whose every cell is (0xB1, 0x5A), so untouched cells stand out.
Page MarkedPage() {
  Page page;
  for (std::size_t i = 0; i < page.size(); i += 2) {
    page[i] = 0xB1;
    page[i + 1] = 0x5A;
  }
  return page;
}

void Unpack(const std::vector<std::uint8_t>& stream, std::span<std::uint8_t> page) {
  // The whole vector is decoded; the count must fit in 16 bits.
  kit::UnpackScreen(stream, page, static_cast<std::uint16_t>(stream.size()));
}

std::pair<int, int> CellAt(const Page& page, int column, int row) {
  const std::size_t at =
      static_cast<std::size_t>(row - 1) * 160 + static_cast<std::size_t>(column - 1) * 2;
  return {page[at], page[at + 1]};
}

TEST(UnpackScreen, WorkedExample) {
  Page page = MarkedPage();
  // Traced: 0Eh and 11h give attribute 1Eh, then "Hi", three blanks and four '*', a new row, blink
  // on (9Eh) and 'A'.
  Unpack({0x0E, 0x11, 0x48, 0x69, 0x19, 0x02, 0x1A, 0x03, 0x2A, 0x18, 0x1B, 0x41}, page);
  EXPECT_EQ(CellAt(page, 1, 1), std::make_pair(int{'H'}, 0x1E));
  EXPECT_EQ(CellAt(page, 2, 1), std::make_pair(int{'i'}, 0x1E));
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(CellAt(page, c, 1), std::make_pair(0x20, 0x1E));
  for (int c = 6; c <= 9; ++c) EXPECT_EQ(CellAt(page, c, 1), std::make_pair(int{'*'}, 0x1E));
  EXPECT_EQ(CellAt(page, 10, 1), std::make_pair(0xB1, 0x5A));
  EXPECT_EQ(CellAt(page, 1, 2), std::make_pair(int{'A'}, 0x9E));
  EXPECT_EQ(CellAt(page, 2, 2), std::make_pair(0xB1, 0x5A));
}

TEST(UnpackScreen, EdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    std::vector<std::tuple<int, int, int, int>> cells;  // column, row, char, attribute
  };
  // 256 cells from 1,1 fill three rows (240) and 16 more, so 'A' lands at 17,4. Runs carry over
  // row ends.
  const std::vector<Case> cases = {
      {"literal before any colour is black on black",
       {0x41},
       {{1, 1, 'A', 0x00}, {2, 1, 0xB1, 0x5A}}},
      {"foreground keeps background and blink",
       {0x1B, 0x14, 0x0F, 0x41, 0x02, 0x42},
       {{1, 1, 'A', 0xCF}, {2, 1, 'B', 0xC2}}},
      {"background keeps foreground and blink", {0x1B, 0x0E, 0x17, 0x41}, {{1, 1, 'A', 0xFE}}},
      {"two blink toggles restore the attribute", {0x0C, 0x1B, 0x1B, 0x41}, {{1, 1, 'A', 0x0C}}},
      {"run length 0 writes one cell", {0x19, 0x00, 0x41}, {{1, 1, ' ', 0x00}, {2, 1, 'A', 0x00}}},
      {"run length 255 writes 256 cells",
       {0x1A, 0xFF, 0x2E, 0x41},
       {{80, 3, '.', 0x00}, {16, 4, '.', 0x00}, {17, 4, 'A', 0x00}}},
      {"a run of 18h or 1Bh writes the character",
       {0x1A, 0x00, 0x18, 0x1A, 0x01, 0x1B, 0x41},
       {{1, 1, 0x18, 0x00}, {2, 1, 0x1B, 0x00}, {3, 1, 0x1B, 0x00}, {4, 1, 'A', 0x00}}},
      {"codes 1Ch-1Fh do nothing", {0x1C, 0x1D, 0x1E, 0x1F, 0x41}, {{1, 1, 'A', 0x00}}},
      {"two line codes leave a row untouched",
       {0x18, 0x18, 0x41},
       {{1, 1, 0xB1, 0x5A}, {1, 2, 0xB1, 0x5A}, {1, 3, 'A', 0x00}}},
  };
  for (const Case& c : cases) {
    Page page = MarkedPage();
    Unpack(c.stream, page);
    for (const auto& [column, row, ch, attribute] : c.cells) {
      EXPECT_EQ(CellAt(page, column, row), std::make_pair(ch, attribute))
          << c.what << " at column " << column << " row " << row;
    }
  }
}

TEST(UnpackScreen, OverlongRowContinuesAndLineCodeComesBack) {
  std::vector<std::uint8_t> stream(100, 'x');
  stream.push_back(0x18);
  stream.push_back('Y');
  Page page = MarkedPage();
  Unpack(stream, page);
  EXPECT_EQ(CellAt(page, 80, 1).first, 'x');
  // A row that overflows still counts as one line: 18h goes to the row after the one where it
  // began. 'Y' overwrites the 81st 'x', and column 21 of row 2 stays marked.
  EXPECT_EQ(CellAt(page, 1, 2).first, 'Y');  // over the 81st character
  EXPECT_EQ(CellAt(page, 20, 2).first, 'x');
  EXPECT_EQ(CellAt(page, 21, 2).first, 0xB1);
}

TEST(UnpackScreen, CountZeroAndTrailingLineCodesWriteNothing) {
  Page page = MarkedPage();
  kit::UnpackScreen(std::vector<std::uint8_t>{0x41}, page, 0);
  EXPECT_EQ(page, MarkedPage());
  std::vector<std::uint8_t> stream(300, 0x18);
  Unpack(stream, page);
  EXPECT_EQ(page, MarkedPage());
}

TEST(UnpackScreen, NeverWritesPastTheDestinationOrReadsPastTheCount) {
  // 26 rows of a full run: the 26th falls outside a 4000-byte page.
  std::vector<std::uint8_t> stream;
  for (int row = 0; row < 30; ++row) {
    // Each group is a 256-cell run from a row's start followed by a line code, so each run starts
    // one row lower than the last.
    stream.insert(stream.end(), {0x1A, 0xFF, 0x41, 0x18});
  }
  std::vector<std::uint8_t> page(4000 + 16, 0xEE);
  kit::UnpackScreen(stream, std::span(page).first(4000), static_cast<std::uint16_t>(stream.size()));
  for (std::size_t i = 4000; i < page.size(); ++i) ASSERT_EQ(page[i], 0xEE) << i;
  EXPECT_EQ(page[3998], 'A');
  // A count ending inside a run code: the cut-off code writes nothing and
  // nothing beyond the count is read.
  for (const std::vector<std::uint8_t>& cut :
       {std::vector<std::uint8_t>{0x41, 0x19}, std::vector<std::uint8_t>{0x41, 0x1A, 0x05}}) {
    Page small = MarkedPage();
    std::vector<std::uint8_t> exact(cut);  // exactly sized: ASan catches a read past it
    kit::UnpackScreen(exact, small, static_cast<std::uint16_t>(exact.size()));
    EXPECT_EQ(CellAt(small, 1, 1).first, 'A');
    EXPECT_EQ(CellAt(small, 2, 1).first, 0xB1);
  }
}

// The packer is the decoder's inverse: a decoded page shows exactly the authored cells.
void ExpectRoundTrip(const tools::AuthoredScreen& screen, std::optional<int> line_codes) {
  const auto packed = tools::PackScreen(screen, line_codes);
  ASSERT_TRUE(packed);
  if (line_codes) {
    // The packer may emit more line codes than requested but must end with one.
    EXPECT_EQ(std::count(packed->begin(), packed->end(), 0x18) >= *line_codes, true);
    EXPECT_EQ(packed->back(), 0x18);
  }
  Page page = MarkedPage();
  Unpack(*packed, page);
  for (int row = 1; row <= 25; ++row) {
    const auto& cells = screen.rows[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= 80; ++column) {
      const auto got = CellAt(page, column, row);
      const auto want =
          static_cast<std::size_t>(column) <= cells.size()
              ? std::make_pair(int{cells[static_cast<std::size_t>(column - 1)].character},
                               int{cells[static_cast<std::size_t>(column - 1)].attribute})
              : std::make_pair(0xB1, 0x5A);
      ASSERT_EQ(got, want) << "column " << column << " row " << row;
    }
  }
}

TEST(PackScreen, RoundTripsTheWorkedExamplePage) {
  tools::AuthoredScreen screen;
  screen.rows[0] = {{'H', 0x1E}, {'i', 0x1E}, {' ', 0x1E}, {' ', 0x1E}, {' ', 0x1E},
                    {'*', 0x1E}, {'*', 0x1E}, {'*', 0x1E}, {'*', 0x1E}};
  screen.rows[1] = {{'A', 0x9E}};
  ExpectRoundTrip(screen, std::nullopt);
  const auto packed = tools::PackScreen(screen, std::nullopt);
  // The packer emits background before foreground, unlike the hand-written stream, yet the decoded
  // page is the same.
  EXPECT_EQ(*packed, (std::vector<std::uint8_t>{0x11, 0x0E, 0x48, 0x69, 0x19, 0x02, 0x1A, 0x03,
                                                0x2A, 0x18, 0x1B, 0x41}));
}

TEST(PackScreen, RoundTripsRandomPages) {
  // A fixed seed makes the 200 trials repeatable.
  std::mt19937 random(1995);
  for (int trial = 0; trial < 200; ++trial) {
    tools::AuthoredScreen screen;
    const int rows = static_cast<int>(random() % 26);
    for (int row = 0; row < rows; ++row) {
      const std::size_t width = random() % 81;
      // Few characters and colours, so runs of every kind occur.
      for (std::size_t c = 0; c < width; ++c) {
        const std::uint8_t ch =
            std::array<std::uint8_t, 6>{0x20, 0x00, 0x18, 0xDB, 'a', 0x1B}[random() % 6];
        const std::uint8_t attribute =
            std::array<std::uint8_t, 4>{0x07, 0x8F, 0x70, 0x07}[random() % 4];
        // One pick in four repeats the cell up to 39 times.
        const std::size_t repeat = random() % 4 == 0 ? random() % 40 : 1;
        for (std::size_t k = 0; k < repeat && c < width; ++k, ++c) {
          screen.rows[static_cast<std::size_t>(row)].push_back({ch, attribute});
        }
        // The inner loop has already moved c past the run, so this undoes the outer loop's
        // increment.
        --c;
      }
    }
    ExpectRoundTrip(screen, trial % 2 == 0 ? std::optional<int>(100) : std::nullopt);
  }
}

TEST(PackScreen, ExactLineCodeCountOrRefusal) {
  tools::AuthoredScreen screen;
  screen.rows[24] = {{'z', 0x07}};
  const auto packed = tools::PackScreen(screen, 100);
  ASSERT_TRUE(packed);
  EXPECT_EQ(std::count(packed->begin(), packed->end(), 0x18), 100);
  // Ten line codes cannot reach row 25, so packing is refused.
  EXPECT_FALSE(tools::PackScreen(screen, 10));
}

TEST(ScreenSource, ParsesAndReportsErrorsByLine) {
  // Legends map a letter to an attribute. Text rows are UTF-8 mapped to code page 437, so '░'
  // becomes 0xB0 and the blank line leaves row 2 empty.
  const std::string good =
      "# a comment\nlegend a 1E\nlegend b 08\n--- text\nHi ░\n\n--- attributes\naaab\n\n";
  std::string error;
  const auto screen = tools::ParseScreenSource(good, error);
  ASSERT_TRUE(screen) << error;
  ASSERT_EQ(screen->rows[0].size(), 4u);
  EXPECT_EQ(screen->rows[0][3].character, 0xB0);
  EXPECT_EQ(screen->rows[0][3].attribute, 0x08);
  EXPECT_EQ(screen->rows[0][2].character, 0x20);
  EXPECT_TRUE(screen->rows[1].empty());

  for (const std::string bad :
       {"legend a 1E\n--- text\nHi\n--- attributes\nax\n",           // colour not in the legend
        "legend a 1E\n--- text\nHello\n--- attributes\naa\n",        // text past its attributes
        "legend a 1E\n--- text\n\xE2\x82\xAC\n--- attributes\na\n",  // no code page 437 glyph
        "legend a ZZ\n--- text\n--- attributes\n", "legend a 1E\n--- text\nA\n"}) {
    EXPECT_FALSE(tools::ParseScreenSource(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
