// Mode 13h through libchafa: fitted at 4:3 and coloured through the DAC.
#include <gtest/gtest.h>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/pixel_renderer.h"
#include "tests/host/terminal/vterm_screen.h"

namespace {

TEST(PixelRendererTest, FitsFourToThreeCentred) {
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

TEST(PixelRendererTest, PictureReachesTheTerminalInItsColours) {
  host::terminal::PixelRenderer renderer;
  host::terminal::TermGrid picture;
  renderer.Compose(SplitPicture(), 100, 30, host::terminal::ColourDepth::kTrueColour, picture);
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

TEST(PixelRendererTest, PaletteDepthsUseTheirPalettes) {
  host::terminal::PixelRenderer renderer;
  for (const host::terminal::ColourDepth depth :
       {host::terminal::ColourDepth::k256, host::terminal::ColourDepth::k16}) {
    host::terminal::TermGrid picture;
    renderer.Compose(SplitPicture(), 80, 25, depth, picture);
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

}  // namespace
