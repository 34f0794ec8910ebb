// What the adapter shows at one moment, as a value the renderers work from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pc/clock.h"
#include "pc/video_adapter.h"

namespace pc {
class Machine;
}

namespace host {

// A colour as the screen shows it, 8 bits a component.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// Mode 03h's characters are 16 scan lines tall, from the VGA's 8x16 font.
inline constexpr int kCellScanLines = 16;

// The scan lines of a cell the cursor covers, top first.
struct CursorLines {
  int first = 0;
  int last = 0;
  bool operator==(const CursorLines&) const = default;
};

struct VideoState {
  pc::VideoMode mode = pc::VideoMode::kText80x25;
  std::uint16_t display_start = 0;  // as latched at the last retrace
  // Text mode: the 2000 cells shown, from the display start. Mode 13h: the
  // 64000 pixels. Either way, the bytes the page hash covers.
  std::vector<std::uint8_t> shown;
  pc::Dac dac{};
  int cursor_column = 1;  // from 1, in the shown page
  int cursor_row = 1;
  std::uint16_t cursor_shape = 0;
  bool cursor_visible = false;
  bool blink_on = true;         // blinking characters shown, in their phase
  bool cursor_blink_on = true;  // the cursor shown, in its phase
  pc::Micros time{};
  std::uint32_t beeps = 0;  // the PC's beeps since it started (the bell, fn 0Eh)

  bool IsText() const { return mode == pc::VideoMode::kText80x25; }
};

// DAC entry `entry` as the screen shows it.
Rgb ScreenColour(const pc::Dac& dac, std::uint8_t entry);
// Text colours 0-15 through the attribute controller and the DAC.
std::array<Rgb, pc::kTextColours> TextColours(const pc::Dac& dac);

// Where the BIOS puts a cursor shape (int 10h fn 01h, given in the 8-line
// terms of the older adapters) on the 16-line font; nothing when it shows none.
std::optional<CursorLines> CursorScanLines(std::uint16_t shape);
// The cursor's lines in the state's cell, blink phase aside: nothing when it
// is off, off the page, or its shape shows no line.
std::optional<CursorLines> ShownCursorLines(const VideoState& state);

VideoState SampleVideo(const pc::Machine& machine);
// Samples into an existing state, reusing its buffer: no allocation per frame.
void SampleVideo(const pc::Machine& machine, VideoState& into);
// True when the two show the same picture (time, blink phase and beeps aside).
bool SamePicture(const VideoState& a, const VideoState& b);

// 64-bit FNV-1a, the frame log's hash.
constexpr std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace host
