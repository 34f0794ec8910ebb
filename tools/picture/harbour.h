// The harbour below the waterline: the sky mirrored and darkened, broken into
// ripples; under every lit window a trail of glints, under the moon a path of light.
#pragma once

#include "tools/picture/raster.h"
#include "tools/picture/skyline.h"

namespace picture {

class Harbour {
 public:
  explicit Harbour(PaletteBuilder& palette);
  // Reflects what the skyline drew above the waterline; the moon's path
  // ends two rows above path_end.
  void Draw(Canvas& canvas, Lcg& random, const Skyline& skyline, int path_end) const;

 private:
  Range water_;   // from the waterline down
  Range shadow_;  // buildings mirrored, deeper with distance
  Range glints_;  // under windows: near ones bright, far ones the last entry
  Range moon_glints_;
};

}  // namespace picture
