// The VGA font table against glyphs whose dots are known: a letter, the
// symbols of 01h-1Fh, the shades, box drawing and the block elements.
#include "host/vga_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

std::string Hex(std::span<const std::uint8_t> rows) {
  std::string out;
  for (const std::uint8_t row : rows) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X ", row);
    out += two;
  }
  out.pop_back();
  return out;
}

TEST(VgaFont, GlyphsWhoseDotsAreKnown) {
  struct Case {
    std::uint8_t character;
    const char* rows;
  };
  const Case cases[] = {
      {'A', "00 00 10 38 6C C6 C6 FE C6 C6 C6 C6 00 00 00 00"},
      {'g', "00 00 00 00 00 76 CC CC CC CC CC 7C 0C CC 78 00"},
      {0x01, "00 00 7E 81 A5 81 81 BD 99 81 81 7E 00 00 00 00"},  // smiley
      {0x02, "00 00 7E FF DB FF FF C3 E7 FF FF 7E 00 00 00 00"},  // its inverse
      {0x03, "00 00 00 00 6C FE FE FE FE 7C 38 10 00 00 00 00"},  // heart
      {0x10, "00 80 C0 E0 F0 F8 FE F8 F0 E0 C0 80 00 00 00 00"},  // right triangle
      {0xB0, "11 44 11 44 11 44 11 44 11 44 11 44 11 44 11 44"},  // light shade
      {0xB1, "55 AA 55 AA 55 AA 55 AA 55 AA 55 AA 55 AA 55 AA"},
      {0xB2, "DD 77 DD 77 DD 77 DD 77 DD 77 DD 77 DD 77 DD 77"},
      {0xB3, "18 18 18 18 18 18 18 18 18 18 18 18 18 18 18 18"},  // vertical line
      {0xC4, "00 00 00 00 00 00 00 FF 00 00 00 00 00 00 00 00"},  // horizontal line
      {0xC5, "18 18 18 18 18 18 18 FF 18 18 18 18 18 18 18 18"},
      {0xC9, "00 00 00 00 00 3F 30 37 36 36 36 36 36 36 36 36"},  // double corner
      {0xCD, "00 00 00 00 00 FF 00 FF 00 00 00 00 00 00 00 00"},
      {0xDB, "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},  // full block
      {0xDC, "00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF"},  // lower half: 9 rows
      {0xDD, "F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0"},
      {0xDE, "0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F"},
      {0xDF, "FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00 00"},  // upper half: 7 rows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(host::GlyphRows(c.character)), c.rows) << std::hex << int{c.character};
  }
}

TEST(VgaFont, OnlyTheBlanksAreEmpty) {
  for (int c = 0; c < 256; ++c) {
    const auto rows = host::GlyphRows(static_cast<std::uint8_t>(c));
    const bool empty = std::all_of(rows.begin(), rows.end(), [](std::uint8_t r) { return r == 0; });
    EXPECT_EQ(empty, c == 0x00 || c == 0x20 || c == 0xFF) << c;
  }
}

}  // namespace
