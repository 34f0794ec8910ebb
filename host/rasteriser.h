// The picture a VGA monitor showed, as 8-bit RGB: a pure function of the
// sampled video state, shared by the window and the .png snapshots.
#pragma once

#include <cstdint>
#include <vector>

#include "host/video_state.h"
#include "pc/video_adapter.h"

namespace host {

// Text mode draws 9x16 cells: the font's 8 dots and a 9th.
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = kCellScanLines;
inline constexpr int kTextFrameWidth = pc::kTextColumns * kCellWidth;  // 720
inline constexpr int kTextFrameHeight = pc::kTextRows * kCellHeight;   // 400

struct RgbFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel: red, green, blue
};

// Text mode: 720x400 in the font, colours through the DAC, blink and cursor
// in the phases the state holds. Mode 13h: 320x200 through the DAC. Reuses
// frame's buffer, so a display allocates nothing per frame.
void Rasterise(const VideoState& state, RgbFrame& frame);
RgbFrame Rasterise(const VideoState& state);

// True when the two rasterise to the same picture: a blink or cursor phase
// counts only where something blinks or a cursor shows.
bool SameFrame(const VideoState& a, const VideoState& b);

}  // namespace host
