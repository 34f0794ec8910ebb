// The colours of a recording, for storing it with a palette: text mode shows
// at most 16 at a time, so a recording without fades needs one byte or less
// a dot instead of three.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "host/rasteriser.h"
#include "host/record_canvas.h"
#include "host/video_state.h"

namespace host {

class RecordPalette {
 public:
  static constexpr std::size_t kMaxColours = 256;

  // Adds the colours the state can show: the 16 text colours, or the DAC
  // entries mode 13h's pixels use. False once they no longer fit a palette.
  bool Note(const VideoState& state);
  bool Fits() const { return colours_.size() <= kMaxColours; }
  // RGB triples, in the order they were first noted.
  std::span<const std::uint8_t> Entries() const { return entries_; }
  // The region of the canvas as indices, a byte each; every colour in it
  // must have been noted.
  void Index(const RgbFrame& canvas, CanvasRegion region, std::vector<std::uint8_t>& out) const;

 private:
  void Add(std::uint8_t r, std::uint8_t g, std::uint8_t b);

  std::unordered_map<std::uint32_t, std::uint8_t> colours_;  // 0xRRGGBB to its index
  std::vector<std::uint8_t> entries_;
};

}  // namespace host
