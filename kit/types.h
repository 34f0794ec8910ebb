// The records both programs share: cells, attributes, palettes, short strings.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/video_adapter.h"

namespace kit {

// Bits 0-3 foreground (bit 3 the bright half), 4-6 background, 7 blink.
using Attribute = std::uint8_t;

// One character position of a text page: a code page 437 byte, then its attribute.
struct Cell {
  std::uint8_t character = 0;
  Attribute attribute = 0;
};

// Byte offset of cell (column, row), both from 1, in a page of 80-cell rows.
constexpr std::size_t CellByte(int column, int row) {
  return static_cast<std::size_t>(row - 1) * pc::kTextRowBytes +
         static_cast<std::size_t>(column - 1) * 2;
}

// 256 entries of red, green, blue, 6 bits each, entry by entry: the DAC's
// whole table, as a program keeps a copy of it.
using Palette = pc::Dac;

// A length byte followed by up to N characters.
template <std::size_t N>
struct ShortString {
  std::uint8_t length = 0;
  std::array<std::uint8_t, N> chars{};

  std::span<const std::uint8_t> View() const { return {chars.data(), length}; }
  // Takes as many characters as fit.
  void Assign(std::span<const std::uint8_t> text) {
    length = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.begin(), length, chars.begin());
  }
  void Assign(std::string_view text) {
    Assign(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
};

inline std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace kit
