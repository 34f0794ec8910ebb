/*
 * Holds the drawing primitives the layers share: fractional colour arithmetic, ramps, ordered
 * dither, palette allocation, the canvas and one-bit masks. Colours stay as doubles through Mix,
 * Scale and Ramp and are rounded and limited only when PaletteBuilder::Pack turns entries into DAC
 * bytes. Canvas::Set and the Mask methods test bounds, so callers may draw shapes that run off the
 * picture.
 */
#include "tools/picture/raster.h"

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

// No component passes 61, so the brightest entries stay short of full white.
constexpr int kMaxComponent = 61;

// A 4 x 4 Bayer matrix: Threshold turns cell v into (v + 0.5) / 16, from 1/32 to 31/32, so a
// fraction of 0.5 passes 8 of the 16 cells.
constexpr std::array<std::array<int, 4>, 4> kBayer{
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

bool OnCanvas(int x, int y) {
  return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
}

}  // namespace

Colour Mix(Colour a, Colour b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
          a.blue + (b.blue - a.blue) * t};
}

Colour Scale(Colour c, double k) {
  return {c.red * k, c.green * k, c.blue * k};
}

// Stops must rise in position; t is blended between the first stop at or past it and the one
// before. Two stops at one position give the earlier colour; with stops at 0.47 and 0.48, t =
// 0.475 lands halfway between them.
Colour Ramp(const std::vector<Stop>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0);
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const double span = stops[i].at - stops[i - 1].at;
      return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 0);
    }
  }
  return stops.back().colour;
}

double Threshold(int x, int y) {
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

Range PaletteBuilder::Allocate(int count, const std::function<Colour(int)>& colour) {
  // Ranges follow one another in call order; entry 0 is pushed by the constructor, so the first
  // range starts at 1.
  const int first = static_cast<int>(entries_.size());
  for (int k = 0; k < count; ++k) entries_.push_back(colour(k));
  return {first, count};
}

pc::Dac PaletteBuilder::Pack() const {
  pc::Dac out{};
  // out starts at zero, so entries never allocated pack as black, and entries beyond 256 are not
  // packed.
  for (std::size_t i = 0; i < entries_.size() && i < kPaletteEntries; ++i) {
    const double c[3] = {entries_[i].red, entries_[i].green, entries_[i].blue};
    for (std::size_t k = 0; k < 3; ++k) {
      out[i * 3 + k] = static_cast<std::uint8_t>(
          std::clamp(static_cast<int>(std::lround(c[k])), 0, kMaxComponent));
    }
  }
  return out;
}

void Canvas::Set(int x, int y, int index) {
  if (!OnCanvas(x, y)) return;
  pixels_[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(index);
}

// Corners inclusive; if x0 > x1 or y0 > y1 nothing is drawn.
void Canvas::FillRect(int x0, int y0, int x1, int y1, int index) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) Set(x, y, index);
  }
}

bool Mask::At(int x, int y) const {
  return OnCanvas(x, y) && bits_[static_cast<std::size_t>(y * kWidth + x)];
}

void Mask::Set(int x, int y) {
  if (OnCanvas(x, y)) bits_[static_cast<std::size_t>(y * kWidth + x)] = true;
}

// The square includes (x, y) itself, so a set pixel is also near; callers test At first to draw
// outlines.
bool Mask::Near(int x, int y, int reach) const {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (At(x + dx, y + dy)) return true;
    }
  }
  return false;
}

}  // namespace picture
