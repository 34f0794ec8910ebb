/*
 * ScaleToCanvas resamples any frame onto the fixed canvas by nearest neighbour, taking for each
 * canvas dot the source dot under its centre. It copies whole rows whenever a row repeats or the
 * widths match. ChangedRegion compares two canvases of that size and returns the bounding
 * rectangle of the dots that differ.
 */
#include "host/record_canvas.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host {

namespace {

constexpr std::size_t kStride = kCanvasWidth * std::size_t{3};

// The frame's line or column under the centre of canvas dot i of n.
constexpr int SourceUnder(int i, int n, int source_n) {
  // Example: a 400-line frame on 540 rows gives row 1 as 3*400/1080 = 1 and row 2 as 5*400/1080 =
  // 1.
  return static_cast<int>((2L * i + 1) * source_n / (2L * n));
}

const std::uint8_t* Row(const RgbFrame& canvas, int y) {
  return canvas.rgb.data() + static_cast<std::size_t>(y) * kStride;
}

}  // namespace

void ScaleToCanvas(const RgbFrame& frame, RgbFrame& canvas) {
  canvas.width = kCanvasWidth;
  canvas.height = kCanvasHeight;
  canvas.rgb.resize(kStride * kCanvasHeight);
  std::array<int, kCanvasWidth> source_x{};
  for (int x = 0; x < kCanvasWidth; ++x) source_x[x] = SourceUnder(x, kCanvasWidth, frame.width);
  const auto frame_stride = static_cast<std::size_t>(frame.width) * 3;
  for (int y = 0; y < kCanvasHeight; ++y) {
    const std::uint8_t* from =
        frame.rgb.data() +
        static_cast<std::size_t>(SourceUnder(y, kCanvasHeight, frame.height)) * frame_stride;
    std::uint8_t* into = canvas.rgb.data() + static_cast<std::size_t>(y) * kStride;
    // Canvas rows over the same source line copy the row just written, so in a 400-line frame row
    // 2 copies row 1.
    if (y > 0 && SourceUnder(y - 1, kCanvasHeight, frame.height) ==
                     SourceUnder(y, kCanvasHeight, frame.height)) {
      std::memcpy(into, into - kStride, kStride);  // the same line again
    } else if (frame.width == kCanvasWidth) {
      std::memcpy(into, from, kStride);
    } else {
      for (int x = 0; x < kCanvasWidth; ++x, into += 3) {
        std::memcpy(into, from + static_cast<std::size_t>(source_x[x]) * 3, 3);
      }
    }
  }
}

std::optional<CanvasRegion> ChangedRegion(const RgbFrame& before, const RgbFrame& after) {
  int top = 0;
  while (top < kCanvasHeight && std::memcmp(Row(before, top), Row(after, top), kStride) == 0) {
    ++top;
  }
  if (top == kCanvasHeight) return std::nullopt;
  int bottom = kCanvasHeight - 1;
  while (std::memcmp(Row(before, bottom), Row(after, bottom), kStride) == 0) --bottom;
  int left = kCanvasWidth;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = Row(before, y);
    const std::uint8_t* b = Row(after, y);
    int x = 0;
    while (x < left && std::memcmp(a + x * 3, b + x * 3, 3) == 0) ++x;
    left = std::min(left, x);
    int last = kCanvasWidth - 1;
    while (last > right && std::memcmp(a + last * 3, b + last * 3, 3) == 0) --last;
    right = std::max(right, last);
  }
  return CanvasRegion{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace host
