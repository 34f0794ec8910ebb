// The adapter's 8x16 character set in code page 437 order, rasterised at
// build time (tools/make_font.cpp) from the pixel font Debian's fonts-pc ships.
#pragma once

#include <cstdint>
#include <span>

namespace host {

inline constexpr int kGlyphRows = 16;

// The 16 rows of a character's glyph, top first; bit 7 is the leftmost dot.
std::span<const std::uint8_t, kGlyphRows> GlyphRows(std::uint8_t character);

}  // namespace host
