// The recording's canvas: the rectangle a frame stores is the smallest that
// holds every dot that changed.
#include <gtest/gtest.h>

#include <vector>

#include "host/record_canvas.h"

namespace {

using host::CanvasRegion;

// An all-black canvas, the baseline that every case changes.
host::RgbFrame BlankCanvas() {
  host::RgbFrame canvas;
  canvas.width = host::kCanvasWidth;
  canvas.height = host::kCanvasHeight;
  canvas.rgb.assign(static_cast<std::size_t>(canvas.width) * canvas.height * 3, 0);
  return canvas;
}

TEST(RecordCanvas, TheChangedRegionIsTheSmallestThatHoldsEveryChange) {
  struct Dot {
    int x;
    int y;
    int component;  // one of red, green, blue changes
  };
  struct Case {
    const char* name;
    std::vector<Dot> dots;
    CanvasRegion region;
  };
  // Each region is x, y, width, height; for two far apart, x runs 5 to 700 and y 10 to 500, so 696
  // by 491.
  const Case cases[] = {
      {"the first dot", {{0, 0, 0}}, {0, 0, 1, 1}},
      {"the last dot, blue only", {{719, 539, 2}}, {719, 539, 1, 1}},
      {"two far apart", {{700, 10, 1}, {5, 500, 0}}, {5, 10, 696, 491}},
      {"a row's ends", {{0, 270, 1}, {719, 270, 1}}, {0, 270, 720, 1}},
      {"left of a lower one", {{300, 20, 0}, {200, 21, 2}, {301, 22, 1}}, {200, 20, 102, 3}},
  };
  const host::RgbFrame before = BlankCanvas();
  // Identical frames yield no region at all, not a zero-sized one.
  EXPECT_FALSE(host::ChangedRegion(before, before));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::RgbFrame after = before;
    for (const Dot& dot : c.dots) {
      // Only one byte of the dot is set, so a change in a single component, such as the last dot's
      // blue alone, must still count.
      after
          .rgb[(static_cast<std::size_t>(dot.y) * host::kCanvasWidth + dot.x) * 3 + dot.component] =
          0x80;
    }
    EXPECT_EQ(host::ChangedRegion(before, after), c.region);
  }
}

}  // namespace
