/*
 * Rasterise sizes the frame for the mode and fills it from the sampled state. Text mode draws each
 * cell's glyph in colours its attribute selects through the DAC, then lays the cursor over it.
 * Mode 13h maps every pixel byte through the DAC. A state whose shown memory is shorter than the
 * mode needs yields a black frame. SameFrame compares two states without drawing them, and lets
 * blink and cursor phases matter only where they would change the picture.
 */
#include "host/rasteriser.h"

#include <algorithm>
#include <array>

#include "host/vga_font.h"

namespace host {

namespace {

void Put(std::uint8_t* pixel, Rgb colour) {
  pixel[0] = colour.r;
  pixel[1] = colour.g;
  pixel[2] = colour.b;
}

// Characters C0h-DFh are the line-drawing ones: their 9th dot repeats the
// 8th so lines join across cells; every other character's is background.
constexpr bool RepeatsEighthDot(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

void RasteriseText(const VideoState& state, RgbFrame& frame) {
  const std::array<Rgb, pc::kTextColours> colours = TextColours(state.dac);
  const std::size_t stride = kTextFrameWidth * std::size_t{3};
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      // shown holds two bytes a cell, the character then its attribute, row by row.
      const std::size_t cell = static_cast<std::size_t>(row * pc::kTextColumns + column) * 2;
      const std::uint8_t character = state.shown[cell];
      const std::uint8_t attribute = state.shown[cell + 1];
      const Rgb foreground = colours[attribute & 0x0F];
      // Bit 7 blinks the character, so the background has colours 0-7 only.
      const Rgb background = colours[(attribute >> 4) & 0x07];
      // A blinking cell in its off phase draws all 9 dots as background, though its background
      // colour and any cursor still show.
      const bool hidden = (attribute & 0x80) != 0 && !state.blink_on;
      const auto glyph = GlyphRows(character);
      std::uint8_t* origin = frame.rgb.data() +
                             static_cast<std::size_t>(row * kCellHeight) * stride +
                             static_cast<std::size_t>(column * kCellWidth) * 3;
      for (int line = 0; line < kCellHeight; ++line) {
        // Bit 7 of a glyph row is the leftmost dot: shifting left by dot brings that dot into bit
        // 7, so bits 0x81 lights dots 0 and 7.
        const unsigned bits = hidden ? 0u : glyph[static_cast<std::size_t>(line)];
        std::uint8_t* pixel = origin + static_cast<std::size_t>(line) * stride;
        for (int dot = 0; dot < 8; ++dot, pixel += 3) {
          Put(pixel, ((bits << dot) & 0x80) != 0 ? foreground : background);
        }
        // After the 8 dots, pixel stands on the 9th; for line-drawing characters it copies dot 7,
        // which is bit 0.
        Put(pixel, RepeatsEighthDot(character) && (bits & 1) != 0 ? foreground : background);
      }
    }
  }

  // The cursor is drawn only in its on phase and only when ShownCursorLines gives a range; the -1
  // makes cursor_row and cursor_column count from 0.
  if (!state.cursor_blink_on) return;
  const auto lines = ShownCursorLines(state);
  if (!lines) return;
  const int column = state.cursor_column - 1;
  const int row = state.cursor_row - 1;
  // The cursor takes the foreground colour of the cell it stands on.
  const std::uint8_t attribute =
      state.shown[static_cast<std::size_t>(row * pc::kTextColumns + column) * 2 + 1];
  const Rgb colour = colours[attribute & 0x0F];
  // first and last are scan lines inside the cell, both drawn, and the cursor covers all 9 dots of
  // each.
  for (int line = lines->first; line <= lines->last; ++line) {
    std::uint8_t* pixel = frame.rgb.data() +
                          static_cast<std::size_t>(row * kCellHeight + line) * stride +
                          static_cast<std::size_t>(column * kCellWidth) * 3;
    for (int dot = 0; dot < kCellWidth; ++dot, pixel += 3) Put(pixel, colour);
  }
}

void RasteriseGraphics(const VideoState& state, RgbFrame& frame) {
  // Colours are worked out once for each DAC entry, not once for each pixel.
  std::array<Rgb, pc::kDacEntries> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = ScreenColour(state.dac, static_cast<std::uint8_t>(i));
  }
  std::uint8_t* pixel = frame.rgb.data();
  // Each byte of shown is one pixel's DAC index, in the frame's row-major order.
  for (const std::uint8_t index : state.shown) {
    Put(pixel, colours[index]);
    pixel += 3;
  }
}

bool AnyBlinking(const VideoState& state) {
  // Attribute bytes sit at odd offsets; bit 7 set marks a blinking cell.
  for (std::size_t i = 1; i < state.shown.size(); i += 2) {
    if ((state.shown[i] & 0x80) != 0) return true;
  }
  return false;
}

bool CursorShows(const VideoState& state) {
  return state.cursor_blink_on && ShownCursorLines(state);
}

}  // namespace

void Rasterise(const VideoState& state, RgbFrame& frame) {
  const bool text = state.IsText();
  frame.width = text ? kTextFrameWidth : pc::kPixelWidth;
  frame.height = text ? kTextFrameHeight : pc::kPixelHeight;
  // Shrinking the vector keeps its capacity, so switching modes back and forth reuses one buffer.
  frame.rgb.resize(static_cast<std::size_t>(frame.width * frame.height) * 3);
  const std::size_t needed = text ? pc::kTextPageBytes : pc::kPixelMemoryBytes;
  // Until a whole page or pixel memory has been sampled, the frame is black rather than read past
  // the end of shown.
  if (state.shown.size() < needed) {
    std::fill(frame.rgb.begin(), frame.rgb.end(), std::uint8_t{0});  // nothing sampled yet
  } else if (text) {
    RasteriseText(state, frame);
  } else {
    RasteriseGraphics(state, frame);
  }
}

RgbFrame Rasterise(const VideoState& state) {
  RgbFrame frame;
  Rasterise(state, frame);
  return frame;
}

bool SameFrame(const VideoState& a, const VideoState& b) {
  if (!SamePicture(a, b)) return false;
  // Graphics mode has no blink or cursor, so SamePicture decides alone.
  if (!a.IsText()) return true;
  // A blink phase change counts only when some cell of a blinks.
  if (a.blink_on != b.blink_on && AnyBlinking(a)) return false;
  const bool cursor_a = CursorShows(a);
  if (cursor_a != CursorShows(b)) return false;
  // Cursor shape counts only when both show a cursor.
  return !cursor_a || a.cursor_shape == b.cursor_shape;
}

}  // namespace host
