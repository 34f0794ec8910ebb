// Cells to terminal bytes: sends only what changed since the last frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/colour.h"
#include "pc/video_adapter.h"

namespace host::terminal {

// One character cell as the terminal should show it.
struct TermCell {
  char32_t glyph = U' ';
  std::uint32_t fg = 0;  // TerminalColour values at the picture's depth
  std::uint32_t bg = 0;
  bool operator==(const TermCell&) const = default;
};

enum class CursorStyle : std::uint8_t { kUnderline, kBlock };

// What the terminal's locale can show: every glyph, or ASCII stand-ins.
enum class Charset : std::uint8_t { kUtf8, kAscii };

// A grid of cells placed on the terminal, with the cursor in it.
struct TermGrid {
  int columns = 0;
  int rows = 0;
  int left = 1;  // terminal column and row of the top-left cell, from 1
  int top = 1;
  ColourDepth depth = ColourDepth::kTrueColour;
  Charset charset = Charset::kUtf8;
  // The terminal deletes and inserts characters in a line (CSI n P, CSI n @),
  // so a row whose cells moved along it is shifted, not written again.
  bool shifts_cells = false;
  std::vector<TermCell> cells;  // row-major, columns x rows
  bool cursor_visible = false;
  int cursor_column = 1;  // from 1, in the grid
  int cursor_row = 1;
  CursorStyle cursor_style = CursorStyle::kUnderline;

  const TermCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

// What the terminal shows as far as the encoder knows, and where its pen and
// cursor are. A default one is unknown: the next frame clears and draws all.
struct TerminalScreen {
  bool known = false;
  int columns = 0;
  int rows = 0;
  int left = 1;
  int top = 1;
  ColourDepth depth = ColourDepth::kTrueColour;
  std::vector<TermCell> cells;
  bool pen_known = false;
  std::uint32_t pen_fg = 0;
  std::uint32_t pen_bg = 0;
  int cursor_column = 0;  // terminal coordinates; 0 when unknown
  int cursor_row = 0;
  int cursor_visible = -1;  // -1 unknown
  int cursor_style = -1;
};

// Appends the bytes that turn before into now and makes before equal to now.
// When now's rows are before's moved up or down, the terminal scrolls them;
// where a row's cells moved along it (a new display start) and the terminal
// shifts cells, it shifts them when that sends fewer bytes. What lies beside
// the grid on the terminal's rows is left as it was.
void EncodeFrame(const TermGrid& now, TerminalScreen& before, std::string& out);

// Wraps a frame's bytes in synchronized output, so the terminal shows it whole.
std::string Synchronized(const std::string& frame);

// Where the prompt comes after the page left on the normal screen.
enum class PromptPlace : std::uint8_t {
  kAtCursor,  // the program ended: on the cursor's row at its column, as on DOS
  kBelow,     // the run was cut short: at the start of a fresh line below the page
};

// The page for the normal screen at exit, from the current line on: the rows
// above the cursor's row (with kBelow, its row too) whole, every cell in its
// own colours whatever the terminal's default background, a reset after each.
// At the cursor the prompt's line: what the program left on it before the
// cursor, and after it up to its last cell that is not a blank on black, then
// the cursor at its column. Columns past the terminal's width are cut, so no
// row wraps.
void EncodeFinalPage(const TermGrid& page, std::string& out,
                     int terminal_columns = pc::kTextColumns,
                     PromptPlace prompt = PromptPlace::kAtCursor);

// A short notice, lines split at '\n', centred on a terminal of columns x
// rows and cut to fit; the screen becomes unknown.
void EncodeNotice(const std::string& text, int columns, int rows, TerminalScreen& screen,
                  std::string& out);

// Appends a code point in the charset: UTF-8, or its ASCII stand-in. A
// control character (or anything that is not a Unicode scalar value) becomes
// a blank.
void AppendPrintable(std::string& out, char32_t c, Charset charset = Charset::kUtf8);

}  // namespace host::terminal
