// Mode 13h as quadrant blocks: fitted at 4:3, coloured through the DAC, each
// cell the shape closest to its pixels, and a new DAC alone recolours the map.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/symbol_renderer.h"
#include "tests/host/terminal/vterm_screen.h"

namespace {

TEST(SymbolRendererTest, FitsFourToThreeCentred) {
  struct Case {
    int columns, rows;
    host::terminal::PixelGeometry want;
  };
  const Case cases[] = {
      {80, 25, {66, 25, 8, 1}},  {100, 30, {80, 30, 11, 1}}, {200, 20, {53, 20, 74, 1}},
      {40, 60, {40, 15, 1, 23}}, {1, 1, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const host::terminal::PixelGeometry g = host::terminal::FitPicture(c.columns, c.rows);
    EXPECT_EQ(g.columns, c.want.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(g.rows, c.want.rows) << c.columns << "x" << c.rows;
    EXPECT_EQ(g.left, c.want.left) << c.columns << "x" << c.rows;
    EXPECT_EQ(g.top, c.want.top) << c.columns << "x" << c.rows;
  }
}

// Left half one colour, right half another, through DAC entries with R, G and B apart.
host::VideoState SplitPicture() {
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.resize(320 * 200);
  for (std::size_t i = 0; i < state.shown.size(); ++i) state.shown[i] = i % 320 < 160 ? 1 : 2;
  state.dac[3] = 60;  // entry 1: orange-red
  state.dac[4] = 20;
  state.dac[5] = 4;
  state.dac[6] = 8;  // entry 2: blue-green
  state.dac[7] = 30;
  state.dac[8] = 56;
  return state;
}

TEST(SymbolRendererTest, PictureReachesTheTerminalInItsColours) {
  host::terminal::SymbolRenderer renderer;
  host::terminal::TermGrid picture;
  renderer.Compose(SplitPicture(), 100, 30, host::terminal::ColourDepth::kTrueColour,
                   host::terminal::Charset::kUtf8, picture);
  ASSERT_EQ(picture.columns, 80);
  ASSERT_EQ(picture.rows, 30);

  host::terminal::TerminalScreen screen;
  std::string out;
  host::terminal::EncodeFrame(picture, screen, out);
  terminal_test::VTermScreen term(30, 100);
  term.Feed(out);
  const std::uint32_t left = 0xF35110;  // DAC (60, 20, 4) in 8 bits
  const std::uint32_t right = 0x2079E3;
  for (int row = 0; row < 30; ++row) {
    // Away from the seam each cell is one solid colour, whatever symbol shows it.
    for (const auto& [column, want] :
         {std::pair{12, left}, std::pair{45, left}, std::pair{55, right}, std::pair{88, right}}) {
      const terminal_test::ScreenCell cell = term.Cell(column, row);
      const std::uint32_t shown = cell.glyph == U' ' ? term.Rgb(cell.bg) : term.Rgb(cell.fg);
      EXPECT_EQ(shown, want) << "column " << column << " row " << row;
    }
    // Outside the picture: nothing drawn.
    EXPECT_EQ(term.Cell(5, row).glyph, 0u);
  }

  // The same picture again sends nothing; a fade level recolours it.
  std::string again;
  host::terminal::EncodeFrame(picture, screen, again);
  EXPECT_EQ(again, "");
}

TEST(SymbolRendererTest, PaletteDepthsUseTheirPalettes) {
  host::terminal::SymbolRenderer renderer;
  for (const host::terminal::ColourDepth depth :
       {host::terminal::ColourDepth::k256, host::terminal::ColourDepth::k16}) {
    host::terminal::TermGrid picture;
    renderer.Compose(SplitPicture(), 80, 25, depth, host::terminal::Charset::kUtf8, picture);
    const std::uint32_t limit = depth == host::terminal::ColourDepth::k16 ? 16 : 256;
    for (const host::terminal::TermCell& cell : picture.cells) {
      ASSERT_LT(cell.fg, limit);
      ASSERT_LT(cell.bg, limit);
    }
    // Red-ish left, blue-ish right, as the palette has them.
    const host::terminal::TermCell& left = picture.At(10, 12);
    const host::terminal::TermCell& right = picture.At(55, 12);
    EXPECT_NE(left.glyph == U' ' ? left.bg : left.fg, right.glyph == U' ' ? right.bg : right.fg);
  }
}

// At 80 columns a cell is 4 pixels wide: a seam 2 pixels into one splits it
// down the middle, shown as the left half block in the two colours.
TEST(SymbolRendererTest, ACellSplitBetweenTwoColoursShowsTheSplit) {
  host::VideoState state = SplitPicture();
  for (std::size_t i = 0; i < state.shown.size(); ++i) state.shown[i] = i % 320 < 162 ? 1 : 2;
  host::terminal::SymbolRenderer renderer;
  host::terminal::TermGrid picture;
  renderer.Compose(state, 100, 30, host::terminal::ColourDepth::kTrueColour,
                   host::terminal::Charset::kUtf8, picture);
  const host::terminal::TermCell& seam = picture.At(40, 10);
  EXPECT_EQ(seam.glyph, U'\u258C');
  EXPECT_EQ(seam.fg, 0xF35110u);
  EXPECT_EQ(seam.bg, 0x2079E3u);
  // Without UTF-8 the cell is a blank in the mean of its pixels.
  renderer.Compose(state, 100, 30, host::terminal::ColourDepth::kTrueColour,
                   host::terminal::Charset::kAscii, picture);
  EXPECT_EQ(picture.At(40, 10).glyph, U' ');
  EXPECT_EQ(picture.At(40, 10).bg, 0x8A657Au);
}

// A fade changes only the DAC: one renderer kept across the levels gives what
// a fresh renderer gives at each level, and new pixels are mapped afresh.
TEST(SymbolRendererTest, EachFadeLevelAsIfDrawnAfresh) {
  host::VideoState state = SplitPicture();
  for (std::size_t i = 0; i < state.shown.size(); ++i) {
    state.shown[i] = static_cast<std::uint8_t>((i % 320 / 7 + i / 320 / 5) % 3);
  }
  state.dac[0] = 10;
  const pc::Dac full = state.dac;
  host::terminal::SymbolRenderer kept;
  host::terminal::TermGrid picture;
  for (const int level : {63, 40, 17, 1, 0, 33}) {
    for (std::size_t i = 0; i < full.size(); ++i) {
      state.dac[i] = static_cast<std::uint8_t>(full[i] * level / 63);
    }
    if (level == 33) std::ranges::reverse(state.shown);
    kept.Compose(state, 132, 43, host::terminal::ColourDepth::kTrueColour,
                 host::terminal::Charset::kUtf8, picture);
    host::terminal::SymbolRenderer fresh;
    host::terminal::TermGrid want;
    fresh.Compose(state, 132, 43, host::terminal::ColourDepth::kTrueColour,
                  host::terminal::Charset::kUtf8, want);
    EXPECT_TRUE(picture.cells == want.cells) << "level " << level;
  }
}

}  // namespace
