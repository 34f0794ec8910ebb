/*
 * Hands out a character's glyph rows as a fixed-size view into the font table; character 65 starts
 * at byte 1040.
 */
#include "host/vga_font.h"

#include "host/vga_font_table.h"

namespace host {

static_assert(kVgaFontTable.size() == 256 * kGlyphRows);

std::span<const std::uint8_t, kGlyphRows> GlyphRows(std::uint8_t character) {
  return std::span<const std::uint8_t, kGlyphRows>(
      kVgaFontTable.data() + static_cast<std::size_t>(character) * kGlyphRows, kGlyphRows);
}

}  // namespace host
