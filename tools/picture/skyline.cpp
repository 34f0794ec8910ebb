/*
 * Plans and paints two rows of buildings standing on the waterline and classifies skyline colours
 * for the harbour's reflection. The ranges the constructor takes are the ones ReflectionOf tests,
 * so any skyline pixel can be classified later from its palette index alone. Plan and then Draw
 * take numbers from the shared random sequence, so the count and order of draws decide the whole
 * skyline. SignBuilding picks the sign's building from the list Draw returns.
 */
#include "tools/picture/skyline.h"

#include <algorithm>
#include <utility>

#include "tools/picture/sky.h"

namespace picture {

namespace {

constexpr int kWallShades = 6, kFarWindowColours = 4, kWindowColours = 10;

}  // namespace

Skyline::Skyline(PaletteBuilder& palette)
    : far_walls_(palette.Allocate(kWallShades,
                                  [](int k) {
                                    return Mix({13, 7, 22}, {18, 9, 24}, k / 5.0);
                                  })),
      far_windows_(palette.Allocate(kFarWindowColours,
                                    [](int k) {
                                      const Colour options[kFarWindowColours] = {
                                          {34, 24, 10}, {28, 18, 8}, {20, 26, 30}, {38, 30, 14}};
                                      return options[k];
                                    })),
      near_walls_(palette.Allocate(kWallShades,
                                   [](int k) {
                                     return Mix({3, 2, 8}, {7, 5, 13}, k / 5.0);
                                   })),
      moonlit_edge_(palette.Allocate(1,
                                     [](int) {
                                       return Colour{16, 16, 28};
                                     })[0]),
      windows_(palette.Allocate(kWindowColours,
                                [](int k) {
                                  const Colour options[kWindowColours] = {
                                      {61, 52, 24}, {60, 46, 16}, {58, 40, 12}, {61, 58, 40},
                                      {48, 56, 58}, {26, 46, 58}, {36, 54, 61}, {61, 34, 26},
                                      {52, 30, 48}, {44, 36, 18}};
                                  return options[k];
                                })),
      beacon_(palette.Allocate(2, [](int k) {
        return k == 0 ? Colour{61, 8, 6} : Colour{30, 4, 6};
      })) {}

// The far row first, then the near row over it, each from the left edge.
std::vector<Building> Skyline::Plan(Lcg& random) const {
  std::vector<Building> buildings;
  // The far row is planned first and so painted first; the near row covers it.
  for (const bool near : {false, true}) {
    // A row starts up to 7 pixels left of the edge, so its first building may be cut off.
    int x = -random.Below(8);
    while (x < kWidth) {
      const int width = near ? 12 + random.Below(20) : 10 + random.Below(16);
      const int height = near ? 14 + random.Below(34) : 24 + random.Below(36);
      // Far buildings are always 25 percent lit; near ones 30 to 64 percent.
      Building b{x,
                 x + width - 1,
                 kHorizon - height,
                 (near ? near_walls_ : far_walls_)[random.Below(kWallShades)],
                 near ? 30 + random.Below(35) : 25,
                 near};
      // A tower now and then.
      if (random.Chance(near ? 18 : 14)) b.top -= 14 + random.Below(10);
      buildings.push_back(b);
      // Near buildings stand 0 to 3 pixels apart, far ones 2 to 11.
      x += width + (near ? random.Below(4) : 2 + random.Below(10));
    }
  }
  return buildings;
}

std::vector<Building> Skyline::Draw(Canvas& canvas, Lcg& random, int subtitle_top) const {
  const std::vector<Building> buildings = Plan(random);
  int window_turn = 0;
  for (const Building& b : buildings) {
    canvas.FillRect(b.left, b.top, b.right, kHorizon - 1, b.colour);
    // Stepped roof or a mast with a warning light.
    const int roof = b.left + (b.right - b.left) / 4;
    // Only buildings more than 15 pixels wide can get a stepped roof, 4 rows high over their
    // middle half; narrower ones skip the 40 percent draw, so the count of draws per building
    // varies.
    if ((b.right - b.left) > 14 && random.Chance(40)) {
      canvas.FillRect(roof, b.top - 4, b.right - (b.right - b.left) / 4, b.top - 1, b.colour);
    } else if (const int mast_height = std::min(6 + random.Below(8), b.top - subtitle_top - 20);
               mast_height >= 3 && ((b.near && random.Chance(35)) || (!b.near && b.top < 110))) {
      const int mast = (b.left + b.right) / 2;
      canvas.FillRect(mast, b.top - mast_height, mast, b.top - 1, b.colour);
      // A bright light at the mast top with dim pixels left, right and above.
      canvas.Set(mast, b.top - mast_height - 1, beacon_[0]);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, -1}}) {
        canvas.Set(mast + dx, b.top - mast_height - 1 + dy, beacon_[1]);
      }
    }
    if (b.near) {
      // The rightmost column of each near building, down to the waterline.
      for (int y = b.top; y < kHorizon; ++y) canvas.Set(b.right, y, moonlit_edge_);
    }
    // Windows: 2 x 3 on floors of 5 rows.
    for (int y = b.top + 3; y + 3 < kHorizon - 1; y += 5) {
      for (int x = b.left + 2; x + 1 < b.right - 1; x += 4) {
        if (!random.Chance(b.lit_percent)) continue;
        // Near windows cycle through the 10 colours in order across the whole skyline with no
        // random draw; far windows pick one at random.
        const int colour = b.near ? windows_[window_turn++ % kWindowColours]
                                  : far_windows_[random.Below(kFarWindowColours)];
        canvas.FillRect(x, y, x + 1, y + 2, colour);
      }
    }
  }
  return buildings;
}

Reflection Skyline::ReflectionOf(int index) const {
  // Windows are tested before walls; the moonlit edge counts as wall, and anything else, such as a
  // beacon, is not reflected.
  if (windows_.Contains(index)) return Reflection::kLitWindow;
  if (far_windows_.Contains(index)) return Reflection::kFarWindow;
  if (near_walls_.Contains(index) || index == moonlit_edge_ || far_walls_.Contains(index)) {
    return Reflection::kWall;
  }
  return Reflection::kNothing;
}

// The near building with the highest roof between x = 40 and 200; ties keep the first, and null
// means none qualifies. The pointer points into the given vector.
const Building* SignBuilding(const std::vector<Building>& buildings) {
  const Building* tallest = nullptr;
  for (const Building& b : buildings) {
    if (b.near && b.left > 40 && b.right < 200 && (tallest == nullptr || b.top < tallest->top))
      tallest = &b;
  }
  return tallest;
}

}  // namespace picture
