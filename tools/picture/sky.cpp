/*
 * Paints the sky above the waterline, the stars and the moon with its halo. The sky's bars and the
 * halo both take their colours from SkyColour, the halo starting from the sky at the moon's row so
 * its outer levels blend into the bars behind it. Stars consume the shared random sequence and
 * skip the moon's surroundings and the lettering masks, so they need the finished Layout. Sky,
 * halo and moon disc all dither between adjacent entries with Threshold.
 */
#include "tools/picture/sky.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace picture {

namespace {

constexpr int kStarCount = 150;
constexpr int kStarRows = 118;  // stars stay above the tallest towers
constexpr int kHaloLevels = 12;
constexpr int kMoonShades = 16;

}  // namespace

Colour SkyColour(double t) {
  static const std::vector<Stop> stops = {
      {0.00, {1, 1, 7}},    {0.30, {4, 3, 16}},   {0.55, {11, 5, 25}}, {0.72, {24, 7, 31}},
      {0.84, {38, 12, 28}}, {0.93, {50, 22, 20}}, {1.00, {58, 34, 14}}};
  return Ramp(stops, t);
}

Sky::Sky(PaletteBuilder& palette) {
  const int levels = palette.Left();
  // Entry k sits at k / (levels - 1) along the ramp: with 100 entries left, entry 99 is the bottom
  // colour.
  bars_ = palette.Allocate(levels, [&](int k) { return SkyColour(k / (levels - 1.0)); });
}

void Sky::Draw(Canvas& canvas) const {
  const int levels = bars_.count;
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Rows past kSkyGradientRows clamp to the last bar. With 100 bars, row 75 gives 49.5, so
      // about half its pixels take bar 50 and the rest bar 49.
      const double level =
          std::clamp(static_cast<double>(y) / kSkyGradientRows, 0.0, 1.0) * (levels - 1);
      const int base = static_cast<int>(level);
      const int step = (level - base) > Threshold(x, y) ? 1 : 0;
      canvas.Set(x, y, bars_[std::min(base + step, levels - 1)]);
    }
  }
}

Stars::Stars(PaletteBuilder& palette)
    : brightness_(palette.Allocate(4, [](int k) {
        return Mix({14, 14, 24}, {58, 58, 61}, k / 3.0);
      })) {}

void Stars::Draw(Canvas& canvas, Lcg& random, const Layout& layout) const {
  for (int n = 0; n < kStarCount; ++n) {
    const int x = random.Below(kWidth);
    const int y = random.Below(kStarRows);
    // 70 percent of stars get shade 0 or 1, the rest 2 or 3. Every star draws its numbers before
    // the skip tests, so skipped stars still advance the sequence.
    const int brightness = random.Below(100) < 70 ? random.Below(2) : 2 + random.Below(2);
    // Stars stay out of a circle of radius 32: the disc, the halo and two pixels more.
    if (std::hypot(x - kMoonX, y - kMoonY) < kMoonRadius + kHaloReach + 2) continue;
    if (layout.title.Near(x, y, 5) || layout.neon.Near(x, y, 4)) continue;
    canvas.Set(x, y, brightness_[brightness]);
    if (brightness == 3 && n % 3 == 0) {  // a bright one twinkles
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        canvas.Set(x + dx, y + dy, brightness_[1]);
    }
  }
}

Moon::Moon(PaletteBuilder& palette)
    : disc_(palette.Allocate(kMoonShades,
                             [](int k) {
                               // The 0.8 power lifts the middle shades toward the bright end.
                               return Mix({24, 25, 27}, {61, 60, 52}, std::pow(k / 15.0, 0.8));
                             })),
      halo_(palette.Allocate(kHaloLevels, [](int k) {
        // The sky at the moon's row, 22 / 150 of the way down the ramp.
        const Colour halo_sky = SkyColour(static_cast<double>(kMoonY) / kSkyGradientRows);
        // (k + 1) / 13 runs from 1/13 to 12/13, so no level is pure sky or the full halo colour;
        // the 1.6 power keeps the outer levels close to the sky.
        return Mix(halo_sky, {34, 36, 48}, std::pow((k + 1.0) / (kHaloLevels + 1), 1.6));
      })) {}

void Moon::Draw(Canvas& canvas) const {
  struct MoonPixel {
    int x = 0, y = 0;
    double light = 0;
  };
  std::vector<MoonPixel> moon_pixels;
  for (int y = kMoonY - kMoonRadius - kHaloReach; y <= kMoonY + kMoonRadius + kHaloReach; ++y) {
    for (int x = kMoonX - kMoonRadius - kHaloReach; x <= kMoonX + kMoonRadius + kHaloReach; ++x) {
      const double dx = x - kMoonX, dy = y - kMoonY;
      const double distance = std::hypot(dx, dy);
      if (distance <= kMoonRadius) {
        const double r = distance / kMoonRadius;
        const double nz = std::sqrt(std::max(0.0, 1 - r * r));
        // A sphere term, brighter toward the left (negative dx) and the top (negative dy).
        double light = 0.55 * nz - 0.45 * dx / kMoonRadius - 0.2 * dy / kMoonRadius;
        // Three Gaussian dips centred off the disc's middle darken it for the seas.
        const double seas = std::exp(-std::pow(std::hypot(dx + 3, dy - 2) / 4.5, 2)) +
                            0.7 * std::exp(-std::pow(std::hypot(dx - 5, dy + 5) / 3.5, 2)) +
                            0.6 * std::exp(-std::pow(std::hypot(dx + 6, dy + 6) / 2.5, 2));
        light -= 0.25 * seas;
        moon_pixels.push_back({x, y, light});
      } else if (distance < kMoonRadius + kHaloReach) {
        // 12 at the disc's edge, 0 at the halo's reach: at distance 22, 0.5 to the 1.8 power times
        // 12 is about 3.4, so dither gives level 3 or 4; level 0 leaves the sky.
        const double glow = std::pow(1 - (distance - kMoonRadius) / kHaloReach, 1.8) * kHaloLevels;
        const int base = static_cast<int>(glow);
        const int level = base + ((glow - base) > Threshold(x, y) ? 1 : 0);
        if (level > 0) canvas.Set(x, y, halo_[std::min(kHaloLevels, level) - 1]);
      }
    }
  }
  // The disc's own light spread over all its shades.
  const auto [darkest, brightest] = std::ranges::minmax(moon_pixels, {}, &MoonPixel::light);
  const int top_shade = kMoonShades - 1;
  for (const MoonPixel& p : moon_pixels) {
    const double level = (p.light - darkest.light) / (brightest.light - darkest.light) * top_shade;
    const int base = static_cast<int>(level);
    canvas.Set(p.x, p.y,
               disc_[std::min(top_shade, base + ((level - base) > Threshold(p.x, p.y) ? 1 : 0))]);
  }
}

}  // namespace picture
