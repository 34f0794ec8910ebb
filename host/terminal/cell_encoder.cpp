#include "host/terminal/cell_encoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string_view>
#include <type_traits>

#include "host/terminal/ascii_glyphs.h"
#include "host/video_state.h"
#include "pc/code_page_437.h"

namespace host::terminal {

namespace {

// Never a glyph: marks a cell the terminal may show anything in.
constexpr TermCell kUnknownCell{U'\xFFFFFFFF', 0xFFFFFFFF, 0xFFFFFFFF};

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

void MoveTo(std::string& out, TerminalScreen& screen, int column, int row) {
  if (screen.cursor_row == row && screen.cursor_column == column) return;
  if (screen.cursor_row == row && screen.cursor_column > 0 && screen.cursor_column < column) {
    // Forward on the same row: shorter than a full position.
    out += "\x1b[";
    if (column - screen.cursor_column > 1) AppendNumber(out, column - screen.cursor_column);
    out += 'C';
  } else {
    out += "\x1b[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
  }
  screen.cursor_column = column;
  screen.cursor_row = row;
}

void SetPen(std::string& out, TerminalScreen& screen, const TermCell& cell, ColourDepth depth) {
  const bool fg = !screen.pen_known || screen.pen_fg != cell.fg;
  const bool bg = !screen.pen_known || screen.pen_bg != cell.bg;
  if (!fg && !bg) return;
  out += "\x1b[";
  if (fg) AppendSgrColour(out, false, cell.fg, depth);
  if (fg && bg) out += ';';
  if (bg) AppendSgrColour(out, true, cell.bg, depth);
  out += 'm';
  screen.pen_known = true;
  screen.pen_fg = cell.fg;
  screen.pen_bg = cell.bg;
}

static_assert(std::has_unique_object_representations_v<TermCell>, "rows are hashed as bytes");

std::uint64_t RowHash(const std::vector<TermCell>& cells, int columns, int row) {
  const auto first = cells.begin() + static_cast<long>(row) * columns;
  const auto bytes = std::as_bytes(std::span(first, first + columns));
  return Fnv1a64({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// How many rows the picture moved up (positive) or down (negative) since
// before, when moving them saves redrawing rows; 0 otherwise.
int FindScroll(const TermGrid& now, const TerminalScreen& before) {
  const int rows = now.rows;
  std::vector<std::uint64_t> was(static_cast<std::size_t>(rows));
  std::vector<std::uint64_t> is(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    was[static_cast<std::size_t>(r)] = RowHash(before.cells, now.columns, r);
    is[static_cast<std::size_t>(r)] = RowHash(now.cells, now.columns, r);
  }
  auto matches = [&](int shift) {
    int count = 0;
    for (int r = std::max(0, -shift); r < rows && r + shift < rows; ++r) {
      count += is[static_cast<std::size_t>(r)] == was[static_cast<std::size_t>(r + shift)];
    }
    return count;
  };
  const int in_place = matches(0);
  if (in_place == rows) return 0;
  int best_shift = 0;
  int best = in_place;
  for (int shift = 1; shift < rows; ++shift) {
    for (const int s : {shift, -shift}) {
      const int m = matches(s);
      if (m > best) {
        best = m;
        best_shift = s;
      }
    }
  }
  // A scroll costs about two rows' worth of positioning; it must save more.
  return best >= in_place + 2 ? best_shift : 0;
}

void Scroll(const TermGrid& now, TerminalScreen& before, int shift, std::string& out) {
  // The lines scrolled in are blanked in the pen's background, beside the
  // grid too, where the terminal's own is wanted.
  out += "\x1b[0m";
  before.pen_known = false;
  out += "\x1b[";
  AppendNumber(out, now.top);
  out += ';';
  AppendNumber(out, now.top + now.rows - 1);
  out += 'r';
  out += "\x1b[";
  const int count = shift > 0 ? shift : -shift;
  if (count > 1) AppendNumber(out, count);
  out += shift > 0 ? 'S' : 'T';
  // Resetting the margins homes the cursor.
  out += "\x1b[r";
  before.cursor_column = 1;
  before.cursor_row = 1;
  const auto columns = static_cast<std::size_t>(now.columns);
  std::vector<TermCell> moved(before.cells.size(), kUnknownCell);
  for (int r = 0; r < now.rows; ++r) {
    const int from = r + shift;
    if (from < 0 || from >= now.rows) continue;
    std::copy_n(before.cells.begin() + static_cast<long>(static_cast<std::size_t>(from) * columns),
                columns, moved.begin() + static_cast<long>(static_cast<std::size_t>(r) * columns));
  }
  before.cells = std::move(moved);
}

// One row of a grid's cells, const or not as the grid is.
template <typename Cells>
auto RowOf(Cells& cells, int columns, int row) {
  return std::span(cells).subspan(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns),
                                  static_cast<std::size_t>(columns));
}

// Writes the cells of a row that differ from what the terminal shows.
void EncodeRow(const TermGrid& now, int row, TerminalScreen& before, std::string& out) {
  const std::span<const TermCell> is = RowOf(now.cells, now.columns, row);
  const std::span<TermCell> was = RowOf(before.cells, now.columns, row);
  for (std::size_t c = 0; c < is.size(); ++c) {
    if (was[c] == is[c]) continue;
    MoveTo(out, before, now.left + static_cast<int>(c), now.top + row);
    SetPen(out, before, is[c], now.depth);
    AppendPrintable(out, is[c].glyph, now.charset);
    was[c] = is[c];
    ++before.cursor_column;  // past the last column: pending wrap, moved before use
  }
}

// A new display start moves every row by the same few cells: the roll moves
// it a cell a frame, and a display catching up sees a few steps at once.
constexpr int kMostShiftedCells = 8;

// The cells of a row that would still differ once the terminal's row moved
// shift cells to the left (negative: to the right), those it vacates included.
int CellsToWrite(std::span<const TermCell> is, std::span<const TermCell> was, int shift) {
  const int columns = static_cast<int>(is.size());
  int count = 0;
  for (int c = 0; c < columns; ++c) {
    const int from = c + shift;
    count += from < 0 || from >= columns ||
             is[static_cast<std::size_t>(c)] != was[static_cast<std::size_t>(from)];
  }
  return count;
}

// How far the row's cells moved along it (positive: to the left), when
// shifting them leaves fewer cells to write; 0 otherwise.
int FindRowShift(const TermGrid& now, const TerminalScreen& before, int row) {
  const std::span<const TermCell> is = RowOf(now.cells, now.columns, row);
  const std::span<const TermCell> was = RowOf(before.cells, now.columns, row);
  int best = CellsToWrite(is, was, 0);
  int best_shift = 0;
  for (int cells = 1; cells <= std::min(kMostShiftedCells, now.columns - 1) && best > cells;
       ++cells) {
    for (const int shift : {cells, -cells}) {
      const int count = CellsToWrite(is, was, shift);
      if (count < best) {
        best = count;
        best_shift = shift;
      }
    }
  }
  return best_shift;
}

void AppendShiftCommand(std::string& out, int count, char command) {
  out += "\x1b[";
  if (count > 1) AppendNumber(out, count);
  out += command;
}

// Moves the grid's part of a row shift cells to the left (negative: to the
// right) by deleting characters at one edge and inserting as many at the
// other, so what lies right of the grid comes back to where it was. The
// cells vacated are unknown until written.
void ShiftRow(const TermGrid& now, int row, int shift, TerminalScreen& before, std::string& out) {
  const int count = std::abs(shift);
  const int left = now.left;
  const int vacated_right = now.left + now.columns - count;
  const int terminal_row = now.top + row;
  MoveTo(out, before, shift > 0 ? left : vacated_right, terminal_row);
  AppendShiftCommand(out, count, 'P');
  MoveTo(out, before, shift > 0 ? vacated_right : left, terminal_row);
  AppendShiftCommand(out, count, '@');
  const std::span<TermCell> was = RowOf(before.cells, now.columns, row);
  if (shift > 0) {
    std::shift_left(was.begin(), was.end(), count);
    std::fill(was.end() - count, was.end(), kUnknownCell);
  } else {
    std::shift_right(was.begin(), was.end(), count);
    std::fill(was.begin(), was.begin() + count, kUnknownCell);
  }
}

// What writing a row changes besides its cells.
struct PenAndCursor {
  bool pen_known = false;
  std::uint32_t pen_fg = 0;
  std::uint32_t pen_bg = 0;
  int cursor_column = 0;
  int cursor_row = 0;

  static PenAndCursor Of(const TerminalScreen& screen) {
    return {screen.pen_known, screen.pen_fg, screen.pen_bg, screen.cursor_column,
            screen.cursor_row};
  }
  void PutInto(TerminalScreen& screen) const {
    screen.pen_known = pen_known;
    screen.pen_fg = pen_fg;
    screen.pen_bg = pen_bg;
    screen.cursor_column = cursor_column;
    screen.cursor_row = cursor_row;
  }
};

// Encodes a row both ways, shifted and in place, from the same pen and
// cursor, and keeps the shorter; either leaves the row as now has it.
void EncodeShiftedRow(const TermGrid& now, int row, int shift, TerminalScreen& before,
                      std::vector<TermCell>& row_before, std::string& out) {
  const std::span<TermCell> was = RowOf(before.cells, now.columns, row);
  row_before.assign(was.begin(), was.end());
  const PenAndCursor start = PenAndCursor::Of(before);
  std::string shifted;
  ShiftRow(now, row, shift, before, shifted);
  EncodeRow(now, row, before, shifted);
  const PenAndCursor after_shift = PenAndCursor::Of(before);

  start.PutInto(before);
  std::ranges::copy(row_before, was.begin());
  const std::size_t in_place_from = out.size();
  EncodeRow(now, row, before, out);
  if (shifted.size() < out.size() - in_place_from) {
    out.resize(in_place_from);
    out += shifted;
    after_shift.PutInto(before);
  }
}

}  // namespace

void AppendPrintable(std::string& out, char32_t c, Charset charset) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
    c = U' ';
  }
  if (charset == Charset::kAscii) {
    out += AsciiGlyph(c);
  } else {
    pc::AppendUtf8(out, c);
  }
}

void EncodeFrame(const TermGrid& now, TerminalScreen& before, std::string& out) {
  const bool same_place = before.known && before.columns == now.columns &&
                          before.rows == now.rows && before.left == now.left &&
                          before.top == now.top && before.depth == now.depth;
  if (!same_place) {
    out += "\x1b[0m\x1b[2J";
    before.known = true;
    before.columns = now.columns;
    before.rows = now.rows;
    before.left = now.left;
    before.top = now.top;
    before.depth = now.depth;
    before.cells.assign(now.cells.size(), kUnknownCell);
    before.pen_known = false;
  } else if (const int shift = FindScroll(now, before); shift != 0) {
    Scroll(now, before, shift, out);
  }

  std::vector<TermCell> row_before;
  for (int r = 0; r < now.rows; ++r) {
    const int shift = now.shifts_cells ? FindRowShift(now, before, r) : 0;
    if (shift == 0) {
      EncodeRow(now, r, before, out);
    } else {
      EncodeShiftedRow(now, r, shift, before, row_before, out);
    }
  }

  if (now.cursor_visible) {
    MoveTo(out, before, now.left + now.cursor_column - 1, now.top + now.cursor_row - 1);
    if (before.cursor_style != static_cast<int>(now.cursor_style)) {
      // Blinking underline or block, as the adapter's cursor blinks.
      out += now.cursor_style == CursorStyle::kBlock ? "\x1b[1 q" : "\x1b[3 q";
      before.cursor_style = static_cast<int>(now.cursor_style);
    }
    if (before.cursor_visible != 1) out += "\x1b[?25h";
    before.cursor_visible = 1;
  } else if (before.cursor_visible != 0) {
    out += "\x1b[?25l";
    before.cursor_visible = 0;
  }
}

std::string Synchronized(const std::string& frame) {
  return "\x1b[?2026h" + frame + "\x1b[?2026l";
}

void EncodeFinalPage(const TermGrid& page, std::string& out, int terminal_columns,
                     PromptPlace prompt) {
  const int cursor_row = std::clamp(page.cursor_row, 1, page.rows);
  const int width = std::clamp(terminal_columns, 1, page.columns);
  const int cursor_column = std::clamp(page.cursor_column, 1, width);
  TerminalScreen pen;  // tracks the pen only
  auto write_cells = [&](int row, int end) {
    for (int c = 0; c < end; ++c) {
      SetPen(out, pen, page.At(c, row), page.depth);
      AppendPrintable(out, page.At(c, row).glyph, page.charset);
    }
    // Reset before the line ends, so no new line takes the page's colours.
    if (end > 0) out += "\x1b[0m";
    pen.pen_known = false;
  };

  const int whole_rows = prompt == PromptPlace::kBelow ? cursor_row : cursor_row - 1;
  for (int r = 0; r < whole_rows; ++r) {
    write_cells(r, width);
    out += "\r\n";
  }
  if (prompt == PromptPlace::kBelow) return;

  // The prompt's line: blanks on black after the cursor are the prompt's.
  const int row = cursor_row - 1;
  const std::uint32_t black = TerminalColour(Rgb{}, page.depth);
  int end = width;
  while (end >= cursor_column && page.At(end - 1, row).glyph == U' ' &&
         page.At(end - 1, row).bg == black) {
    --end;
  }
  write_cells(row, end);
  out += '\r';
  if (cursor_column > 1) {
    out += "\x1b[";
    AppendNumber(out, cursor_column - 1);
    out += 'C';
  }
}

void EncodeNotice(const std::string& text, int columns, int rows, TerminalScreen& screen,
                  std::string& out) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(std::string_view(text).substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  out += "\x1b[0m\x1b[2J\x1b[?25l";
  const int count = static_cast<int>(lines.size());
  const int first_row = std::max(1, (rows - count) / 2 + 1);
  for (int i = 0; i < count && first_row + i <= rows; ++i) {
    const int width = static_cast<int>(lines[static_cast<std::size_t>(i)].size());
    out += "\x1b[";
    AppendNumber(out, first_row + i);
    out += ';';
    AppendNumber(out, std::max(1, (columns - width) / 2 + 1));
    out += 'H';
    // The notice is this program's own ASCII text; cut to fit.
    out += lines[static_cast<std::size_t>(i)].substr(
        0, static_cast<std::size_t>(std::max(0, std::min(width, columns))));
  }
  screen = TerminalScreen{};
  screen.cursor_visible = 0;
}

}  // namespace host::terminal
