/*
 * RecordPalette gathers the distinct 8-bit RGB colours of the DAC entries a state can show, in
 * first-seen order, and maps each to its palette index. Note adds a state's colours and reports
 * whether the count still fits 256. Index then turns a canvas region into one index byte a dot
 * through that map.
 */
#include "host/record_palette.h"

#include <array>

namespace host {

namespace {

// Packs the three bytes as 0xRRGGBB, the map's key.
constexpr std::uint32_t Key(const std::uint8_t* rgb) {
  return static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 |
         rgb[2];
}

}  // namespace

void RecordPalette::Add(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::uint8_t rgb[] = {r, g, b};
  // Once the count passes 256, at 257, Fits is false and nothing more is added, so it stays false.
  if (!Fits() || colours_.contains(Key(rgb))) return;
  // Past the last entry the palette is given up; the index is never used.
  colours_.emplace(Key(rgb), static_cast<std::uint8_t>(colours_.size()));
  entries_.insert(entries_.end(), rgb, rgb + 3);
}

bool RecordPalette::Note(const VideoState& state) {
  const auto add_entry = [&](std::uint8_t entry) {
    // Each DAC entry is three consecutive bytes, converted one by one to 8 bits.
    const std::size_t at = entry * std::size_t{3};
    Add(pc::DacTo8Bit(state.dac[at]), pc::DacTo8Bit(state.dac[at + 1]),
        pc::DacTo8Bit(state.dac[at + 2]));
  };
  if (state.IsText()) {
    for (int colour = 0; colour < pc::kTextColours; ++colour) {
      add_entry(pc::TextColourDacIndex(static_cast<std::uint8_t>(colour)));
    }
  } else {
    // Only the entries some pixel uses are added, in ascending entry order and not in pixel order.
    std::array<bool, pc::kDacEntries> used{};
    for (const std::uint8_t index : state.shown) used[index] = true;
    for (int entry = 0; entry < pc::kDacEntries; ++entry) {
      if (used[static_cast<std::size_t>(entry)]) add_entry(static_cast<std::uint8_t>(entry));
    }
  }
  return Fits();
}

void RecordPalette::Index(const RgbFrame& canvas, CanvasRegion region,
                          std::vector<std::uint8_t>& out) const {
  out.resize(static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height));
  std::uint8_t* into = out.data();
  // Neighbouring dots are mostly one colour: the last lookup usually answers.
  std::uint32_t last_key = ~std::uint32_t{0};
  std::uint8_t last_index = 0;
  for (int y = region.y; y < region.y + region.height; ++y) {
    // region is in canvas coordinates, so the row start uses the canvas width.
    const std::uint8_t* rgb =
        canvas.rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                             static_cast<std::size_t>(region.x)) *
                                3;
    for (int x = 0; x < region.width; ++x, rgb += 3) {
      const std::uint32_t key = Key(rgb);
      if (key != last_key) {
        last_key = key;
        const auto found = colours_.find(key);
        // A colour missing from the map becomes index 0.
        last_index = found == colours_.end() ? 0 : found->second;
      }
      *into++ = last_index;
    }
  }
}

}  // namespace host
