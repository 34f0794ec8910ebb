// PNG files without zlib: the image data goes in stored deflate blocks, not
// compressed. The web build has no zlib or libpng, and a snapshot there only
// needs to be a PNG that any reader takes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/rasteriser.h"

namespace host::web {

// frame as an 8-bit RGB PNG, every row unfiltered.
std::vector<std::uint8_t> EncodeStoredPng(const RgbFrame& frame);

// The CRC-32 of ISO 3309 over bytes, which every PNG chunk carries.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace host::web
