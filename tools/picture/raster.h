// What the picture is drawn with: colours and ramps, a seeded random source,
// ordered dither, palette ranges, the 320 x 200 canvas and one-bit masks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/video_adapter.h"

namespace picture {

inline constexpr int kWidth = pc::kPixelWidth;
inline constexpr int kHeight = pc::kPixelHeight;
inline constexpr int kPaletteEntries = pc::kDacEntries;

// A colour in DAC units (0-63 a component), kept fractional until packed.
struct Colour {
  double red = 0, green = 0, blue = 0;
};

Colour Mix(Colour a, Colour b, double t);
Colour Scale(Colour c, double k);

// A colour ramp through stops spaced by their positions 0-1.
struct Stop {
  double at = 0;
  Colour colour;
};
Colour Ramp(const std::vector<Stop>& stops, double t);

// Deterministic on every host: no library random engine, no distributions.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint32_t state_ = 0;
};

// Ordered dither of a fractional level: the threshold for pixel (x, y), 0-1.
double Threshold(int x, int y);

// A run of palette entries one layer owns: entry k of the range is first + k.
struct Range {
  int first = 0;
  int count = 0;
  int operator[](int k) const { return first + k; }
  bool Contains(int index) const { return index >= first && index < first + count; }
};

// Palette entries handed out in ranges; entry 0 stays black.
class PaletteBuilder {
 public:
  PaletteBuilder() { entries_.push_back({}); }
  // count entries, colour(k) for k = 0 .. count - 1.
  Range Allocate(int count, const std::function<Colour(int)>& colour);
  int Used() const { return static_cast<int>(entries_.size()); }
  int Left() const { return kPaletteEntries - Used(); }
  // 6-bit values, rounded and held within 0-61.
  pc::Dac Pack() const;

 private:
  std::vector<Colour> entries_;
};

class Canvas {
 public:
  // Pixels off the canvas are dropped.
  void Set(int x, int y, int index);
  int At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }
  void FillRect(int x0, int y0, int x1, int y1, int index);  // corners inclusive
  const std::array<std::uint8_t, pc::kPixelMemoryBytes>& Pixels() const { return pixels_; }

 private:
  std::array<std::uint8_t, pc::kPixelMemoryBytes> pixels_{};
};

// A one-bit layer the size of the picture, for lettering and its outlines.
class Mask {
 public:
  bool At(int x, int y) const;
  void Set(int x, int y);
  // Any bit within reach pixels across and down (a square around x, y).
  bool Near(int x, int y, int reach) const;

 private:
  std::vector<bool> bits_ = std::vector<bool>(pc::kPixelMemoryBytes, false);
};

}  // namespace picture
