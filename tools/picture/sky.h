// The night sky's layers: the sky in copper bars, the stars, the moon and its halo.
#pragma once

#include "tools/picture/lettering.h"
#include "tools/picture/raster.h"

namespace picture {

inline constexpr int kHorizon = 158;          // the waterline
inline constexpr int kSkyGradientRows = 150;  // the sky ramp runs from the top to here
inline constexpr int kMoonX = 270, kMoonY = 22, kMoonRadius = 14, kHaloReach = 16;

// The sky's colour t of the way from the top (0) to the end of the ramp (1).
Colour SkyColour(double t);

// Takes every palette entry still free: the more bars, the smoother the sky.
class Sky {
 public:
  explicit Sky(PaletteBuilder& palette);
  // Every row above the waterline, dithered where two bars meet.
  void Draw(Canvas& canvas) const;

 private:
  Range bars_;
};

class Stars {
 public:
  explicit Stars(PaletteBuilder& palette);
  // Kept off the moon and the lettering; a few bright ones twinkle.
  void Draw(Canvas& canvas, Lcg& random, const Layout& layout) const;

 private:
  Range brightness_;
};

class Moon {
 public:
  explicit Moon(PaletteBuilder& palette);
  // Lit from the left, with a few darker seas; the halo is dithered into the
  // sky so no ring shows where it ends.
  void Draw(Canvas& canvas) const;

 private:
  Range disc_;
  Range halo_;
};

}  // namespace picture
