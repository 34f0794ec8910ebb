// Where the picture goes in the window, how much it is prescaled, and the
// window's first size.
#include "host/window/layout.h"

#include <gtest/gtest.h>

namespace {

using host::window::Rect;
using host::window::Size;

TEST(WindowLayout, ThePictureIsTheLargest4By3RectangleCentred) {
  struct Case {
    Size output;
    Rect picture;
  };
  const Case cases[] = {
      {{720, 540}, {0, 0, 720, 540}},       {{1024, 768}, {0, 0, 1024, 768}},
      {{1920, 1080}, {240, 0, 1440, 1080}}, {{800, 1000}, {0, 200, 800, 600}},
      {{721, 540}, {0, 0, 720, 540}},       {{0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::window::PictureRect(c.output), c.picture)
        << c.output.width << "x" << c.output.height;
  }
}

// A whole multiple is exact; otherwise the next whole factor up, so that
// smoothing only blends the edges between dots.
TEST(WindowLayout, PrescaleIsTheSmallestWholeFactorReachingThePicture) {
  struct Case {
    Size frame;
    Rect picture;
    Size times;
  };
  const Case cases[] = {
      {{720, 400}, {0, 0, 720, 540}, {1, 2}}, {{720, 400}, {0, 0, 1440, 1080}, {2, 3}},
      {{320, 200}, {0, 0, 640, 480}, {2, 3}}, {{320, 200}, {0, 0, 1600, 1200}, {5, 6}},
      {{320, 200}, {0, 0, 320, 240}, {1, 2}}, {{720, 400}, {0, 0, 360, 270}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::window::Prescale(c.frame, c.picture), c.times)
        << c.picture.width << "x" << c.picture.height;
  }
}

TEST(WindowLayout, FirstWindowIsAWholeMultipleOf720By540ThatFits) {
  EXPECT_EQ(host::window::FirstWindowSize({1024, 768}), (Size{720, 540}));
  EXPECT_EQ(host::window::FirstWindowSize({1920, 1050}), (Size{720, 540}));
  EXPECT_EQ(host::window::FirstWindowSize({2560, 1400}), (Size{1440, 1080}));
  EXPECT_EQ(host::window::FirstWindowSize({3840, 2110}), (Size{2160, 1620}));
  EXPECT_EQ(host::window::FirstWindowSize({640, 480}), (Size{720, 540}));
}

}  // namespace
