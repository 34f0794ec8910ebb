// brevan's picture through the quadrant renderer and, for comparison, through
// libchafa as the display used it before (same block symbols, work factor
// 0.3): how far each shown picture strays from the pixels, and what a fade
// level costs each. Error: root mean square over every pixel of the 8-bit RGB
// difference between the pixel and the colour its quadrant of its cell shows.
#include <chafa.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "host/terminal/symbol_renderer.h"
#include "show/assets.h"

namespace {

using host::terminal::TermGrid;

// Which quadrants (bit 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right)
// a block glyph fills with its foreground; -1 if it is no block glyph.
int Coverage(char32_t glyph) {
  // Bits follow the quadrant numbering above, so U+2580, the upper half block, is 3 (top-left and
  // top-right) and U+259A is 9 (top-left and bottom-right); a space is 0, all background.
  static const std::map<char32_t, int> kCoverage{
      {U' ', 0},       {U'\u2588', 15}, {U'\u2580', 3},  {U'\u2584', 12},
      {U'\u258C', 5},  {U'\u2590', 10}, {U'\u2598', 1},  {U'\u259D', 2},
      {U'\u2596', 4},  {U'\u2597', 8},  {U'\u259A', 9},  {U'\u259E', 6},
      {U'\u2599', 13}, {U'\u259B', 7},  {U'\u259C', 11}, {U'\u259F', 14}};
  const auto found = kCoverage.find(glyph);
  // Any glyph missing from the table gives -1.
  return found == kCoverage.end() ? -1 : found->second;
}

// Samples each of the 320x200 pixels at its centre, finds the cell and quadrant under it and sums
// squared channel differences; odd_glyphs counts pixels, not cells, whose cell holds a non-block
// glyph.
double RmsError(const host::VideoState& state, const TermGrid& grid, int& odd_glyphs) {
  double sum = 0;
  odd_glyphs = 0;
  for (int py = 0; py < 200; ++py) {
    for (int px = 0; px < 320; ++px) {
      // With 80 columns each cell spans four pixels: px 0 gives cx 0.125, cell 0's left half, and
      // px 2 gives 0.625, its right half; with 25 rows each cell spans eight pixel rows.
      const double cx = (px + 0.5) * grid.columns / 320;
      const double cy = (py + 0.5) * grid.rows / 200;
      const auto& cell = grid.At(static_cast<int>(cx), static_cast<int>(cy));
      // A fraction of at least one half picks right (1) and bottom (2), giving the 0 to 3 index
      // that the Coverage bits use.
      const int quadrant =
          (cx - std::floor(cx) >= 0.5 ? 1 : 0) + (cy - std::floor(cy) >= 0.5 ? 2 : 0);
      const int coverage = Coverage(cell.glyph);
      if (coverage < 0) ++odd_glyphs;
      // A space, an uncovered quadrant or a non-block glyph all count as showing the background
      // colour.
      const std::uint32_t shown = coverage > 0 && (coverage >> quadrant & 1) ? cell.fg : cell.bg;
      // Each pixel holds a palette index, and the DAC keeps three entries per index, which are
      // converted to 8 bits to match the cell colours.
      const std::size_t entry = state.shown[static_cast<std::size_t>(py * 320 + px)] * 3u;
      const int dr = static_cast<int>(shown >> 16) - pc::DacTo8Bit(state.dac[entry]);
      const int dg = static_cast<int>(shown >> 8 & 0xFF) - pc::DacTo8Bit(state.dac[entry + 1]);
      const int db = static_cast<int>(shown & 0xFF) - pc::DacTo8Bit(state.dac[entry + 2]);
      sum += dr * dr + dg * dg + db * db;
    }
  }
  // Takes the mean over the 64000 pixels, then its root.
  return std::sqrt(sum / (320.0 * 200.0));
}

// Builds the symbol map, config and canvas anew on each call, so the time measured in main
// includes this setup as well as the drawing.
void Chafa(const host::VideoState& state, int columns, int rows, TermGrid& grid) {
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                            CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_work_factor(config, 0.3f);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  std::vector<std::uint8_t> rgba(320 * 200 * 4);
  for (std::size_t i = 0; i < 320 * 200; ++i) {
    const std::size_t entry = state.shown[i] * 3u;
    for (std::size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = pc::DacTo8Bit(state.dac[entry + c]);
    rgba[i * 4 + 3] = 0xFF;
  }
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), 320, 200,
                               320 * 4);
  grid.columns = columns;
  grid.rows = rows;
  // The grid is sized to the canvas, replacing whatever the other renderer left in it.
  grid.cells.resize(static_cast<std::size_t>(columns * rows));
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      gint fg = 0;
      gint bg = 0;
      chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
      auto& cell = grid.cells[static_cast<std::size_t>(y * columns + x)];
      cell.glyph = static_cast<char32_t>(chafa_canvas_get_char_at(canvas, x, y));
      cell.fg = static_cast<std::uint32_t>(fg);
      cell.bg = static_cast<std::uint32_t>(bg);
    }
  }
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
}

}  // namespace

int main() {
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.assign(show::Picture.begin(), show::Picture.end());
  std::printf("brevan's picture: RMS error per pixel (8-bit RGB), and cost per fade level\n");
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
    // Libchafa draws into the cell geometry FitPicture gives, while Compose below gets the whole
    // terminal size.
    const host::terminal::PixelGeometry g = host::terminal::FitPicture(columns, rows);
    constexpr int kLevels = 64;
    double chafa_error = 0;
    double own_error = 0;
    int odd = 0;
    host::terminal::SymbolRenderer renderer;
    TermGrid grid;
    double chafa_ms = 0;
    double own_ms = 0;
    // Runs the fade from full brightness down to black, 64 levels, timing both renderers on each
    // level.
    for (int level = kLevels - 1; level >= 0; --level) {
      for (std::size_t i = 0; i < state.dac.size(); ++i) {
        // Scales each DAC value by level/63 with integer division: a value of 40 at level 32
        // becomes 1280/63 = 20, and level 0 gives all zeros.
        state.dac[i] = static_cast<std::uint8_t>(show::PicturePalette[i] * level / 63);
      }
      auto start = std::chrono::steady_clock::now();
      Chafa(state, g.columns, g.rows, grid);
      chafa_ms +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      int odd_now = 0;
      // Error is measured only at full brightness, which is the loop's first pass; on other levels
      // odd_now stays 0.
      if (level == 63) chafa_error = RmsError(state, grid, odd_now);
      odd += odd_now;
      start = std::chrono::steady_clock::now();
      renderer.Compose(state, columns, rows, host::terminal::ColourDepth::kTrueColour,
                       host::terminal::Charset::kUtf8, grid);
      own_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
      // Reuses odd_now after it has already been added to odd, so the note in the report reflects
      // libchafa's glyphs only.
      if (level == 63) own_error = RmsError(state, grid, odd_now);
    }
    std::printf(
        "  %dx%d terminal (%dx%d cells): error libchafa %.2f, quadrants %.2f;"
        " per level libchafa %.2f ms, quadrants %.3f ms%s\n",
        columns, rows, g.columns, g.rows, chafa_error, own_error, chafa_ms / kLevels,
        own_ms / kLevels, odd > 0 ? " (libchafa used glyphs outside the block set)" : "");
  }
  return 0;
}
