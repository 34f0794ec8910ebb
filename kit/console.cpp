/*
 * Gives a program a Turbo-style text console over the machine's BIOS video and keyboard calls,
 * with the text page written directly. Positions are kept 1-based against a window (left_, top_,
 * right_, bottom_), while the BIOS cursor is 0-based on the whole screen, so each method converts
 * between the two. InitConsole must run first: it sets the screen size the window checks rely on
 * and hooks the Ctrl-Break vector. That hook only sets a flag; the stop itself happens in
 * CheckBreak, which runs after WriteText, NewLine and GetKey.
 */
#include "kit/console.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace kit {

void Console::InitConsole() {
  auto& bios = machine_.bios_video;
  const std::uint8_t mode = bios.Mode();  // int 10h fn 0Fh
  // Modes 0-3 and 7 are text modes and are kept; any other mode is replaced by 80x25 colour text.
  if (mode > 3 && mode != 7) bios.SetMode(0x03);
  columns_ = bios.Columns();
  const int rows_less_one = bios.RowsLessOne();  // int 10h AX = 1130h, DL
  // A zero row count means the BIOS did not answer the query, so the standard height is assumed.
  rows_ = rows_less_one == 0 ? pc::kTextRows : rows_less_one + 1;
  left_ = top_ = 1;
  right_ = columns_;
  bottom_ = rows_;
  // Bit 7 is dropped so the program starts without blinking text.
  CurrentAttribute = bios.ReadCharacterAndAttribute().attribute & 0x7F;
  // The machine's delay service is exact, so WaitMs needs no loop calibration.
  saved_break_vector_ = machine_.GetVector(0x1B);
  machine_.SetVector(0x1B, [this] {
    if (BreakCheck) break_flag_ = true;
  });
  vectors_hooked_ = true;
}

void Console::SetWindow(int left, int top, int right, int bottom) {
  // An invalid window is ignored as a whole, and the cursor is not moved either.
  if (left < 1 || left > right || right > columns_ || top < 1 || top > bottom || bottom > rows_) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  machine_.bios_video.SetCursorPosition(static_cast<std::uint8_t>(left_ - 1),
                                        static_cast<std::uint8_t>(top_ - 1));
}

namespace {

// Turns 1-based window edges into the BIOS's 0-based order: top, left, bottom, right.
pc::ScrollWindow Rows(int left, int top, int right, int bottom) {
  return {static_cast<std::uint8_t>(top - 1), static_cast<std::uint8_t>(left - 1),
          static_cast<std::uint8_t>(bottom - 1), static_cast<std::uint8_t>(right - 1)};
}

}  // namespace

void Console::ClearWindow() {
  // A scroll of zero lines blanks the whole window in the current attribute.
  machine_.bios_video.ScrollUp(0, CurrentAttribute, Rows(left_, top_, right_, bottom_));
  machine_.bios_video.SetCursorPosition(static_cast<std::uint8_t>(left_ - 1),
                                        static_cast<std::uint8_t>(top_ - 1));
}

void Console::DeleteLine() {
  // Only the rows from the cursor's row down to the window's bottom move; rows above it stay.
  const int row = machine_.bios_video.CursorRow() + 1;
  machine_.bios_video.ScrollUp(1, CurrentAttribute, Rows(left_, row, right_, bottom_));
}

void Console::InsertLine() {
  const int row = machine_.bios_video.CursorRow() + 1;
  machine_.bios_video.ScrollDown(1, CurrentAttribute, Rows(left_, row, right_, bottom_));
}

void Console::MoveCursor(int column, int row) {
  const int x = left_ + column - 1;
  const int y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  machine_.bios_video.SetCursorPosition(static_cast<std::uint8_t>(x - 1),
                                        static_cast<std::uint8_t>(y - 1));
}

int Console::WhereX() const {
  // For example, with left_ 10 and the BIOS column 9 (0-based), the result is 9 + 1 - 10 + 1 = 1.
  return machine_.bios_video.CursorColumn() + 1 - left_ + 1;
}
int Console::WhereY() const {
  return machine_.bios_video.CursorRow() + 1 - top_ + 1;
}

void Console::SetForeground(std::uint8_t colour) {
  // Colours above 15 keep their low four bits and set blink, so 20 becomes 84h. A colour of 15 or
  // below clears blink.
  const std::uint8_t value =
      colour <= 15 ? colour : static_cast<std::uint8_t>((colour & 0x0F) | 0x80);
  // Mask 70h keeps the background and drops the old foreground and blink.
  CurrentAttribute = static_cast<Attribute>((CurrentAttribute & 0x70) | value);
}

void Console::SetBackground(std::uint8_t colour) {
  // Mask 8Fh keeps the foreground and blink; only the colour's low three bits are used.
  CurrentAttribute = static_cast<Attribute>((CurrentAttribute & 0x8F) | ((colour & 7) << 4));
}

void Console::LineFeed() {
  auto& bios = machine_.bios_video;
  const int row = bios.CursorRow() + 1;
  // On the window's last row the window scrolls up one line instead, and the cursor stays put.
  if (row < bottom_) {
    bios.SetCursorPosition(bios.CursorColumn(), static_cast<std::uint8_t>(row));
  } else {
    bios.ScrollUp(1, CurrentAttribute, Rows(left_, top_, right_, bottom_));
  }
}

void Console::WriteCharacter(std::uint8_t ch) {
  auto& bios = machine_.bios_video;
  const int column = bios.CursorColumn() + 1;
  switch (ch) {
    case 7:
      bios.Beep();
      return;
    case 8:
      // Backspace stops at the window's left edge and never erases the cell.
      if (column > left_)
        bios.SetCursorPosition(static_cast<std::uint8_t>(column - 2), bios.CursorRow());
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      bios.SetCursorPosition(static_cast<std::uint8_t>(left_ - 1), bios.CursorRow());
      return;
    default:
      break;
  }
  // The character is written straight into the page at the cursor, with CurrentAttribute, not
  // through a BIOS write.
  auto text = machine_.video.TextMemory();
  const std::size_t at = CellByte(column, bios.CursorRow() + 1);
  text[at] = ch;
  text[at + 1] = CurrentAttribute;
  if (column < right_) {
    bios.SetCursorPosition(static_cast<std::uint8_t>(column), bios.CursorRow());
  } else {
    bios.SetCursorPosition(static_cast<std::uint8_t>(left_ - 1), bios.CursorRow());
    LineFeed();
  }
}

void Console::WriteText(std::span<const std::uint8_t> text, int width) {
  // The padding goes in front, so the text is right-aligned in width; a text longer than width
  // gets no padding.
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) WriteCharacter(' ');
  for (const std::uint8_t ch : text) WriteCharacter(ch);
  CheckBreak();
}

void Console::NewLine() {
  WriteCharacter(13);
  WriteCharacter(10);
  CheckBreak();
}

bool Console::KeyWaiting() {
  return pending_scan_code_ != 0 || machine_.PeekKey().has_value();
}

std::uint8_t Console::GetKey() {
  std::uint8_t code;
  if (pending_scan_code_ != 0) {
    code = std::exchange(pending_scan_code_, 0);
  } else {
    // An extended key's ASCII half is 0, so 0 is returned now and its scan code on the next call.
    const std::uint16_t word = machine_.ReadKey();  // int 16h fn 00h
    code = key::AsciiOf(word);
    if (word == pc::key_word::kCtrlBreak) {
      code = 3;
    } else if (code == 0) {
      pending_scan_code_ = key::ScanOf(word);
    }
  }
  CheckBreak();
  return code;
}

void Console::WaitMs(std::uint16_t ms) {
  machine_.Delay(pc::MillisToMicros(ms));
}

void Console::CheckBreak() {
  if (!break_flag_) return;
  break_flag_ = false;
  // The keyboard buffer and any pending scan code are dropped before the stop. WriteCharacter does
  // not check for break, so echoing ^C cannot re-enter here.
  machine_.keyboard.Clear();
  pending_scan_code_ = 0;
  WriteCharacter('^');
  WriteCharacter('C');
  WriteCharacter(13);
  WriteCharacter(10);
  EndProgram(kBreakExitCode);
}

void Console::RestoreVectors() {
  if (!vectors_hooked_) return;
  machine_.SetVector(0x1B, saved_break_vector_);
  vectors_hooked_ = false;
}

void Console::EndProgram(int code) {
  // The saved Ctrl-Break vector goes back before the machine exits.
  RestoreVectors();
  machine_.Exit(code);
}

void Console::AbortRun(int code, const char* file_name, unsigned line) {
  RestoreVectors();
  // The location names the failing call: its file as a segment, its line as an offset.
  std::string_view file = file_name;
  // With no '/' in the name, rfind gives npos and npos + 1 is 0, so the whole name is kept.
  file.remove_prefix(file.rfind('/') + 1);
  std::uint16_t segment = 0x811C;
  // The name's bytes are folded into one 16-bit value, so a given file always reports the same
  // segment.
  for (const char c : file) {
    segment = static_cast<std::uint16_t>((segment ^ static_cast<std::uint8_t>(c)) * 0x0193);
  }
  char report[48];
  // Taking code % 1000 keeps the code to three digits. The report goes out byte by byte through
  // ConsoleOut, bypassing the window and the cursor.
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", code % 1000, segment,
                line & 0xFFFF);
  for (const char* p = report; *p != 0; ++p) machine_.ConsoleOut(static_cast<std::uint8_t>(*p));
  machine_.Exit(code);
}

}  // namespace kit
