// The city skyline: a far row of buildings in haze, a near row in silhouette,
// lit windows, stepped roofs and masts with warning lights.
#pragma once

#include <vector>

#include "tools/picture/raster.h"

namespace picture {

struct Building {
  int left = 0, right = 0, top = 0;
  int colour = 0;  // palette entry of its wall
  int lit_percent = 0;
  bool near = false;
};

// What a pixel of the skyline shows in the water below it.
enum class Reflection { kNothing, kLitWindow, kFarWindow, kWall };

class Skyline {
 public:
  explicit Skyline(PaletteBuilder& palette);
  // Draws both rows up to the waterline; masts stop 20 rows below
  // subtitle_top, short of the words above. Returns the buildings drawn.
  std::vector<Building> Draw(Canvas& canvas, Lcg& random, int subtitle_top) const;
  Reflection ReflectionOf(int index) const;

 private:
  std::vector<Building> Plan(Lcg& random) const;

  Range far_walls_;
  Range far_windows_;
  Range near_walls_;
  int moonlit_edge_ = 0;
  Range windows_;  // the near row's, handed out in turn
  Range beacon_;   // the light, then its glow
};

// The tallest near building in the middle of the picture, for a sign; null if none.
const Building* SignBuilding(const std::vector<Building>& buildings);

}  // namespace picture
