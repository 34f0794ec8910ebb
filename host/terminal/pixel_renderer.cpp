/*
 * Renders the picture's palette indices as a grid of block symbols through chafa. Compose fits a
 * 4:3 box into the terminal and turns each index into RGBA through the DAC. It hands the whole
 * image to a chafa canvas, then reads back a glyph and foreground and background colours for each
 * cell of the TermGrid. The Chafa struct owns the symbol map, config and canvas, and rebuilds them
 * only when columns, rows or colour depth change.
 */
#include "host/terminal/pixel_renderer.h"

#include <chafa.h>

#include <algorithm>

namespace host::terminal {

namespace {

constexpr int kWidth = pc::kPixelWidth;
constexpr int kHeight = pc::kPixelHeight;

ChafaCanvasMode CanvasMode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kTrueColour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourDepth::k256:
      // 240: leaves out the 16 colours each terminal sets its own way.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::k16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
  }
  // Reached only for a value outside the enum.
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

// Chafa's 16 colours are in ANSI order already; 240 mode gives 16-255.
std::uint32_t FromChafa(gint colour) {
  // Negative colours are read as 0.
  return colour < 0 ? 0 : static_cast<std::uint32_t>(colour);
}

}  // namespace

// The canvas is kept while the geometry and depth stay, since building one
// prepares the symbol tables.
struct PixelRenderer::Chafa {
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;
  int columns = 0;
  int rows = 0;
  ColourDepth depth = ColourDepth::kTrueColour;

  // Unrefs in reverse order of making and nulls each pointer, so Release can run again; Prepare
  // and the destructor both call it.
  void Release() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    if (config != nullptr) chafa_canvas_config_unref(config);
    if (symbols != nullptr) chafa_symbol_map_unref(symbols);
    canvas = nullptr;
    config = nullptr;
    symbols = nullptr;
  }
  ~Chafa() { Release(); }

  void Prepare(int want_columns, int want_rows, ColourDepth want_depth) {
    // Same geometry and depth: the canvas built before is reused.
    if (canvas != nullptr && columns == want_columns && rows == want_rows && depth == want_depth) {
      return;
    }
    Release();
    columns = want_columns;
    rows = want_rows;
    depth = want_depth;
    symbols = chafa_symbol_map_new();
    // Half blocks and finer block shapes: every terminal font has them.
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                              CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
    config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, columns, rows);
    chafa_canvas_config_set_canvas_mode(config, CanvasMode(depth));
    chafa_canvas_config_set_symbol_map(config, symbols);
    // The picture's colours are exact; no contrast boost, no dither.
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_work_factor(config, 0.3f);
    canvas = chafa_canvas_new(config);
  }
};

PixelRenderer::PixelRenderer() : chafa_(std::make_unique<Chafa>()) {}
PixelRenderer::~PixelRenderer() = default;

PixelGeometry FitPicture(int terminal_columns, int terminal_rows) {
  // 4:3 with cells of 1:2 is 8:3 in cells.
  PixelGeometry g;
  // Example: an 80x24 terminal gives min(80, 64) = 64 columns, (192+4)/8 = 24 rows, left (16)/2+1
  // = 9, top 1; a 200x50 one gives 133 columns, 50 rows, left 34.
  g.columns = std::max(1, std::min(terminal_columns, terminal_rows * 8 / 3));
  // The +4 rounds columns*3/8 to the nearest row; the clamp keeps rows at least 1 and within the
  // terminal, even for zero or negative sizes.
  g.rows = std::clamp((g.columns * 3 + 4) / 8, 1, std::max(1, terminal_rows));
  // Centred and 1-based; max keeps the position at 1 when the picture fills or overflows the
  // terminal.
  g.left = std::max(1, (terminal_columns - g.columns) / 2 + 1);
  g.top = std::max(1, (terminal_rows - g.rows) / 2 + 1);
  return g;
}

void PixelRenderer::Compose(const VideoState& state, int terminal_columns, int terminal_rows,
                            ColourDepth depth, TermGrid& picture) {
  const PixelGeometry g = FitPicture(terminal_columns, terminal_rows);
  chafa_->Prepare(g.columns, g.rows, depth);

  // The buffer is a member, so it is reused across calls and resize allocates only once.
  rgba_.resize(static_cast<std::size_t>(kWidth * kHeight * 4));
  for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth * kHeight); ++i) {
    // Each palette index picks three consecutive DAC bytes, red, green and blue, each converted by
    // DacTo8Bit; alpha is always opaque.
    const std::size_t entry = state.shown[i] * 3u;
    rgba_[i * 4] = pc::DacTo8Bit(state.dac[entry]);
    rgba_[i * 4 + 1] = pc::DacTo8Bit(state.dac[entry + 1]);
    rgba_[i * 4 + 2] = pc::DacTo8Bit(state.dac[entry + 2]);
    rgba_[i * 4 + 3] = 0xFF;
  }
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), kWidth,
                               kHeight, kWidth * 4);

  picture.columns = g.columns;
  picture.rows = g.rows;
  picture.left = g.left;
  picture.top = g.top;
  picture.depth = depth;
  picture.cells.resize(static_cast<std::size_t>(g.columns * g.rows));
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.columns; ++x) {
      TermCell& cell = picture.cells[static_cast<std::size_t>(y * g.columns + x)];
      gint fg = 0;
      gint bg = 0;
      // Packed RGB in true colour, palette indices otherwise.
      if (depth == ColourDepth::kTrueColour) {
        chafa_canvas_get_colors_at(chafa_->canvas, x, y, &fg, &bg);
      } else {
        chafa_canvas_get_raw_colors_at(chafa_->canvas, x, y, &fg, &bg);
      }
      cell.glyph = static_cast<char32_t>(chafa_canvas_get_char_at(chafa_->canvas, x, y));
      cell.fg = FromChafa(fg);
      cell.bg = FromChafa(bg);
    }
  }
  picture.cursor_visible = false;
}

}  // namespace host::terminal
