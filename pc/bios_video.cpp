/*
 * Carries out the int 10h video calls on page 0: the mode and cursor live in fields, cursor shape
 * and position go to the CRT controller through index port 3D4h and data port 3D5h, and scrolls
 * and reads work directly on the adapter's text memory. SetMode resets the shape field and homes
 * the cursor, so it must come before any cursor calls that should last. Each scroll first clips
 * its window, and blanks the whole window when asked to move zero lines or more lines than it
 * holds.
 */
#include "pc/bios_video.h"

#include <algorithm>

namespace pc {

void BiosVideo::SetMode(std::uint8_t mode) {
  // Only the two modes these programs use are modelled; others select text.
  mode_ = mode == 0x13 ? 0x13 : 0x03;
  adapter_.SetMode(mode_ == 0x13 ? VideoMode::kGraphics320x200 : VideoMode::kText80x25);
  cursor_shape_ = 0x0607;
  SetCursorPosition(0, 0);
}

void BiosVideo::SetCursorShape(std::uint16_t shape) {
  cursor_shape_ = shape;
  adapter_.Out(0x3D4, 0x0A);
  adapter_.Out(0x3D5, static_cast<std::uint8_t>(shape >> 8));
  adapter_.Out(0x3D4, 0x0B);
  adapter_.Out(0x3D5, static_cast<std::uint8_t>(shape & 0xFF));
}

void BiosVideo::SetCursorPosition(std::uint8_t column, std::uint8_t row) {
  cursor_column_ = column;
  cursor_row_ = row;
  // The cell's linear index goes out as two halves: the high byte to register 0Eh, then the low
  // byte to 0Fh.
  const auto location = static_cast<std::uint16_t>(row * kTextColumns + column);
  adapter_.Out(0x3D4, 0x0E);
  adapter_.Out(0x3D5, static_cast<std::uint8_t>(location >> 8));
  adapter_.Out(0x3D4, 0x0F);
  adapter_.Out(0x3D5, static_cast<std::uint8_t>(location & 0xFF));
}

namespace {

void FillRow(std::span<std::uint8_t> text, std::size_t row, const ScrollWindow& w,
             std::uint8_t attribute) {
  for (std::size_t c = w.left; c <= w.right; ++c) {
    text[row * kTextRowBytes + c * 2] = 0x20;
    text[row * kTextRowBytes + c * 2 + 1] = attribute;
  }
}

void CopyRow(std::span<std::uint8_t> text, std::size_t from, std::size_t to,
             const ScrollWindow& w) {
  // Each cell is two bytes (character, then attribute), so a window from column 10 to 19 copies 20
  // bytes per row.
  const std::size_t width = (w.right - w.left + 1u) * 2;
  std::copy_n(text.begin() + static_cast<long>(from * kTextRowBytes + w.left * 2u), width,
              text.begin() + static_cast<long>(to * kTextRowBytes + w.left * 2u));
}

// The BIOS clips the window to the screen; AL = 0 or more lines than the
// window holds blanks it.
bool Normalise(ScrollWindow& w, std::uint8_t& lines) {
  w.right = std::min<std::uint8_t>(w.right, kTextColumns - 1);
  w.bottom = std::min<std::uint8_t>(w.bottom, kTextRows - 1);
  if (w.left > w.right || w.top > w.bottom) return false;
  const int height = w.bottom - w.top + 1;
  // For example, rows 5 to 9 hold 5 lines, so AL = 0 or AL = 7 becomes 5 and every row is blanked.
  if (lines == 0 || lines > height) lines = static_cast<std::uint8_t>(height);
  return true;
}

}  // namespace

void BiosVideo::ScrollUp(std::uint8_t lines, std::uint8_t fill_attribute, ScrollWindow w) {
  if (!Normalise(w, lines)) return;
  auto text = adapter_.TextMemory();
  // Going top down reads each source row before it is overwritten, because every source lies below
  // its target.
  for (std::size_t row = w.top; row + lines <= w.bottom; ++row) CopyRow(text, row + lines, row, w);
  for (std::size_t row = w.bottom + 1u - lines; row <= w.bottom; ++row) {
    FillRow(text, row, w, fill_attribute);
  }
}

void BiosVideo::ScrollDown(std::uint8_t lines, std::uint8_t fill_attribute, ScrollWindow w) {
  if (!Normalise(w, lines)) return;
  auto text = adapter_.TextMemory();
  // Going bottom up for the same reason; the bound keeps row - lines from going above the window's
  // top.
  for (std::size_t row = w.bottom; row >= w.top + static_cast<std::size_t>(lines); --row) {
    CopyRow(text, row - lines, row, w);
  }
  for (std::size_t row = w.top; row < w.top + static_cast<std::size_t>(lines); ++row) {
    FillRow(text, row, w, fill_attribute);
  }
}

CharacterAndAttribute BiosVideo::ReadCharacterAndAttribute() const {
  const auto text = adapter_.TextMemory();
  const std::size_t at = cursor_row_ * kTextRowBytes + cursor_column_ * 2u;
  return {text[at], text[at + 1]};
}

}  // namespace pc
