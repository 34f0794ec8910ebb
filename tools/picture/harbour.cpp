/*
 * Paints the water below the horizon in three passes: a rippled gradient, then reflections of the
 * pixels already drawn above the horizon, then the moon's glinting path. The constructor reserves
 * four palette ranges and Draw only indexes them. Random values are drawn in a fixed order, so
 * changing a branch shifts every later value from the Lcg.
 */
#include "tools/picture/harbour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/picture/sky.h"

namespace picture {

namespace {

constexpr int kWaterRows = kHeight - kHorizon;
constexpr int kWaterLevels = 24;
constexpr int kShadowShades = 6, kGlintShades = 4, kMoonGlintShades = 3;

}  // namespace

Harbour::Harbour(PaletteBuilder& palette)
    : water_(palette.Allocate(
          kWaterLevels,
          [](int k) {
            const double t = k / (kWaterLevels - 1.0);  // 0 at the waterline
            return Mix(Scale(SkyColour(1.0 - 0.5 * t), 0.55), {1, 2, 8}, std::pow(t, 0.7));
          })),
      shadow_(palette.Allocate(kShadowShades,
                               [](int k) {
                                 return Mix({4, 3, 9}, {2, 2, 7}, k / 5.0);
                               })),
      glints_(palette.Allocate(kGlintShades,
                               [](int k) {
                                 return Mix({50, 40, 18}, {24, 16, 10}, k / 3.0);
                               })),
      moon_glints_(palette.Allocate(kMoonGlintShades, [](int k) {
        return Mix({52, 52, 50}, {20, 22, 34}, k / 2.0);
      })) {}

void Harbour::Draw(Canvas& canvas, Lcg& random, const Skyline& skyline, int path_end) const {
  for (int y = kHorizon; y < kHeight; ++y) {
    const int row = y - kHorizon;
    for (int x = 0; x < kWidth; ++x) {
      const double ripple =
          0.9 * std::sin(x * 0.21 + row * 1.7) + 0.6 * std::sin(x * 0.047 - row * 0.9);
      // Maps rows onto 0..kWaterLevels-1 so the bottom reaches the darkest level; ripples grow
      // with depth and can push level out of range, hence the clamp.
      const double level =
          (row + ripple * (1 + row * 0.05)) * (kWaterLevels - 1.0) / (kWaterRows - 1);
      canvas.Set(x, y, water_[std::clamp(static_cast<int>(level), 0, kWaterLevels - 1)]);
    }
  }
  for (int y = kHorizon; y < kHeight; ++y) {
    // Row kHorizon reads kHorizon - 1, the next row reads kHorizon - 2, and so on, so only pixels
    // above the horizon are sampled.
    const int mirror = 2 * kHorizon - 1 - y;
    const int row = y - kHorizon;
    for (int x = 0; x < kWidth; ++x) {
      const int wobble = static_cast<int>(std::lround(1.5 * std::sin(y * 0.9 + x * 0.05)));
      const int above = canvas.At(std::clamp(x + wobble, 0, kWidth - 1), mirror);
      switch (skyline.ReflectionOf(above)) {
        case Reflection::kLitWindow:
          // The row test runs first, so every third row stays dark and draws no random number.
          if ((row % 3 != 2) && random.Chance(70 - 3 * row))
            canvas.Set(x, y, glints_[std::min(kGlintShades - 1, row / 5)]);
          break;
        case Reflection::kFarWindow:
          if (row % 3 == 0 && random.Chance(40)) canvas.Set(x, y, glints_[kGlintShades - 1]);
          break;
        case Reflection::kWall:
          canvas.Set(x, y, shadow_[std::min(kShadowShades - 1, row / 6)]);
          break;
        case Reflection::kNothing:
          break;
      }
    }
  }
  // The moon's path: every other row, its half width growing with distance.
  for (int y = kHorizon + 1; y < path_end - 2; ++y) {
    const int row = y - kHorizon;
    if (row % 2 == 0) continue;
    const int half = 1 + row / 6 + random.Below(3);
    const int centre = kMoonX + static_cast<int>(std::lround(2 * std::sin(row * 0.7)));
    for (int x = centre - half; x <= centre + half; ++x) {
      // edge stays below 1; at row 13 the centre pixel gets int(0 + 0.43) = 0, and larger
      // distances or rows push the index toward 2.
      const double edge = std::abs(x - centre) / (half + 1.0);
      canvas.Set(
          x, y,
          moon_glints_[std::min(kMoonGlintShades - 1, static_cast<int>(edge * 3 + row / 30.0))]);
    }
  }
}

}  // namespace picture
