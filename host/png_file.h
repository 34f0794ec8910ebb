// PNG through libpng: rasterised frames as files (.png snapshots), and
// pictures encoded in memory for the recordings to take apart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "host/rasteriser.h"

namespace host {

// Writes frame as an 8-bit RGB PNG, replacing the file. False when it cannot
// be written, with errno as the failing call left it and no partial file.
bool WritePng(const std::filesystem::path& path, const RgbFrame& frame);

// A picture to encode: 8-bit RGB, or indices into a palette of at most 256
// colours (stored in 1, 2, 4 or 8 bits, the fewest that hold the palette).
struct PngPicture {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;                 // bytes from one row to the next
  std::span<const std::uint8_t> pixels;   // 3 bytes a pixel, or 1 (an index)
  std::span<const std::uint8_t> palette;  // RGB triples; empty for an RGB picture
};

// The picture as a PNG file in memory. Empty if libpng refused it.
std::vector<std::uint8_t> EncodePng(const PngPicture& picture);

}  // namespace host
