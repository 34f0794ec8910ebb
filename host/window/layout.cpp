/*
 * Turns an output size into the picture's centred 4:3 rectangle, the whole-number prescale factors
 * that reach it, and the window's first size.
 */
#include "host/window/layout.h"

#include <algorithm>

namespace host::window {

namespace {

constexpr int kBaseWidth = 720;
constexpr int kBaseHeight = 540;

int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

Rect PictureRect(Size output) {
  Rect rect{0, 0, std::max(output.width, 0), std::max(output.height, 0)};
  // For a 1920x1080 output, 5760 > 4320, so width becomes 1440 and x becomes 240.
  if (rect.width * 3 > rect.height * 4) {
    rect.width = rect.height * 4 / 3;
  } else {
    rect.height = rect.width * 3 / 4;
  }
  rect.x = (output.width - rect.width) / 2;
  rect.y = (output.height - rect.height) / 2;
  return rect;
}

Size Prescale(Size frame, Rect rect) {
  if (frame.width <= 0 || frame.height <= 0) return {1, 1};
  // A 640x480 frame into 1440x1080 gives factors 3 and 3.
  return {std::max(1, CeilDiv(rect.width, frame.width)),
          std::max(1, CeilDiv(rect.height, frame.height))};
}

Size FirstWindowSize(Size usable) {
  // A 1920x1080 screen gives 2, so 1440x1080; a smaller one still gives 1.
  const int times = std::max(1, std::min(usable.width / kBaseWidth, usable.height / kBaseHeight));
  return {kBaseWidth * times, kBaseHeight * times};
}

}  // namespace host::window
