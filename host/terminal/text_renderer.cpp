/*
 * Turns a sampled text page into terminal cells and places them in the terminal.
 * ComposeTextPicture runs first: it fills an 80 x 25 grid anchored at the top-left from the page's
 * byte pairs, converts the 16 colours once per frame, and sets the cursor. FitTextPicture then
 * centres that grid, or cuts its bottom rows in a shorter terminal.
 */
#include "host/terminal/text_renderer.h"

#include <algorithm>
#include <array>

#include "pc/code_page_437.h"

namespace host::terminal {

void ComposeTextPicture(const VideoState& state, ColourDepth depth, TermGrid& picture) {
  picture.columns = pc::kTextColumns;
  picture.rows = pc::kTextRows;
  picture.left = 1;
  picture.top = 1;
  picture.depth = depth;
  picture.cells.resize(pc::kTextColumns * pc::kTextRows);

  // The 16 text colours as the terminal is told them, once.
  const std::array<Rgb, pc::kTextColours> text_colours = TextColours(state.dac);
  std::array<std::uint32_t, pc::kTextColours> colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = TerminalColour(text_colours[c], depth);
  }

  // Each cell takes two bytes of shown, the character then its attribute, so cell i reads bytes 2i
  // and 2i+1.
  for (std::size_t i = 0; i < picture.cells.size(); ++i) {
    const std::uint8_t byte = state.shown[i * 2];
    const std::uint8_t attribute = state.shown[i * 2 + 1];
    TermCell& cell = picture.cells[i];
    // Bit 7 blinks the character, so the background has only colours 0-7.
    cell.bg = colours[(attribute >> 4) & 0x07];
    // For example, attribute 0x8F in the off phase gives a blank cell drawn entirely in background
    // colour 0.
    if ((attribute & 0x80) != 0 && !state.blink_on) {
      cell.glyph = U' ';
      cell.fg = cell.bg;
    } else {
      cell.glyph = pc::kCodePage437[byte];
      cell.fg = colours[attribute & 0x0F];
    }
  }

  // A cursor reaching into the top half of the cell reads as a block.
  const auto lines = ShownCursorLines(state);
  picture.cursor_visible = lines.has_value();
  picture.cursor_column = state.cursor_column;
  picture.cursor_row = state.cursor_row;
  // Of the 16 lines, a start of 0-7 gives a block; lines {14, 15} give an underline.
  picture.cursor_style =
      lines && lines->first < kCellScanLines / 2 ? CursorStyle::kBlock : CursorStyle::kUnderline;
}

void FitTextPicture(int terminal_columns, int terminal_rows, TermGrid& picture) {
  // A 100-column terminal gives (100 - 80) / 2 + 1 = 11; the left edge is never below 1.
  picture.left = std::max(1, (terminal_columns - picture.columns) / 2 + 1);
  if (terminal_rows >= picture.rows) {
    picture.top = (terminal_rows - picture.rows) / 2 + 1;
    return;
  }
  picture.top = 1;
  picture.rows = std::max(1, terminal_rows);
  // Cells are row-major, so shrinking keeps the top rows and drops the last.
  picture.cells.resize(static_cast<std::size_t>(picture.columns * picture.rows));
  if (picture.cursor_row > picture.rows) picture.cursor_visible = false;
}

}  // namespace host::terminal
