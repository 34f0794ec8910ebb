// make_font: rasterises a pixel font made from the VGA's 8x16 character set
// into the adapter's 4096-byte table (256 glyphs of 16 rows, bit 7 the left
// dot), in code page 437 order, and writes it as a C++ header:
//   make_font FONT.ttf OUTPUT.h
// Every glyph must land whole inside its 8x16 cell; the tool refuses a font
// whose glyphs do not, rather than write a table with clipped dots.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "pc/code_page_437.h"

namespace {

constexpr int kGlyphs = 256;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
using Table = std::array<std::uint8_t, kGlyphs * kCellHeight>;

// Owns the library and the face, so every way out releases them.
class FontFile {
 public:
  FontFile() = default;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  bool Open(const std::string& path, std::string& error) {
    if (FT_Init_FreeType(&library_) != 0) {
      error = "cannot start FreeType";
      return false;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
      error = "cannot read the font " + path;
      return false;
    }
    // The cell is 16 pixels from ascender to descender: one font unit a dot.
    if (FT_Set_Pixel_Sizes(face_, 0, kCellHeight) != 0) {
      error = "the font has no 16-pixel size";
      return false;
    }
    return true;
  }

  FT_Face Face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Renders one glyph into its 16 rows of the table; false with a reason when
// the font lacks it or it does not fit the cell.
bool RenderGlyph(FT_Face face, int code, Table& table, std::string& error) {
  const char16_t point = pc::kCodePage437[static_cast<std::size_t>(code)];
  const FT_UInt index = FT_Get_Char_Index(face, point);
  if (index == 0) {
    error = "no glyph for U+" + std::to_string(point);
    return false;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    error = "cannot render glyph " + std::to_string(code);
    return false;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (slot->advance.x >> 6 != kCellWidth) {
    error = "glyph " + std::to_string(code) + " is not 8 dots wide";
    return false;
  }
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int top = ascender - slot->bitmap_top;
  const int left = slot->bitmap_left;
  const int rows = static_cast<int>(bitmap.rows);
  const int width = static_cast<int>(bitmap.width);
  if (rows > 0 && (top < 0 || left < 0 || top + rows > kCellHeight || left + width > kCellWidth)) {
    error = "glyph " + std::to_string(code) + " leaves its 8x16 cell";
    return false;
  }
  for (int y = 0; y < rows; ++y) {
    const unsigned char* line = bitmap.buffer + y * bitmap.pitch;
    std::uint8_t bits = 0;
    for (int x = 0; x < width; ++x) {
      if ((line[x / 8] >> (7 - x % 8) & 1) != 0)
        bits |= static_cast<std::uint8_t>(0x80 >> (left + x));
    }
    table[static_cast<std::size_t>(code * kCellHeight + top + y)] = bits;
  }
  return true;
}

std::string Header(const Table& table, const std::string& font_path) {
  std::ostringstream out;
  out << "// Rasterised from " << font_path.substr(font_path.rfind('/') + 1)
      << " by make_font; rebuild, do not edit.\n"
      << "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace host {\n\n"
      << "// 256 glyphs in code page 437 order, 16 rows each, bit 7 the leftmost dot.\n"
      << "inline constexpr std::array<std::uint8_t, " << table.size() << "> kVgaFontTable{";
  for (std::size_t i = 0; i < table.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(table[i]) << ",";
  }
  out << "\n};\n\n}  // namespace host\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_font FONT.ttf OUTPUT.h\n";
    return 2;
  }
  const std::string font_path = argv[1];
  std::string error;
  FontFile font;
  if (!font.Open(font_path, error)) {
    std::cerr << "make_font: " << error << "\n";
    return 1;
  }
  Table table{};
  for (int code = 0; code < kGlyphs; ++code) {
    // Byte 0 and FFh show blank on the adapter, as does the space.
    if (code == 0 || code == 0x20 || code == 0xFF) continue;
    if (!RenderGlyph(font.Face(), code, table, error)) {
      std::cerr << "make_font: " << font_path << ": " << error << "\n";
      return 1;
    }
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << Header(table, font_path);
  if (!file) {
    std::cerr << "make_font: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
