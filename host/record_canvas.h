// The picture a recording holds: both modes on one 4:3 canvas, as a monitor
// showed them, and the part of it that changed from one frame to the next.
#pragma once

#include <optional>

#include "host/rasteriser.h"

namespace host {

// 720x540: the text frame dot for dot across (every cell's 9 dots exactly as
// drawn), 27 canvas rows for every 20 scan lines down; mode 13h 2.25 times
// across and 2.7 down. Each canvas dot is the frame's dot under its centre,
// so only colours the VGA showed appear and every edge stays hard.
inline constexpr int kCanvasWidth = 720;
inline constexpr int kCanvasHeight = 540;

// A rectangle of the canvas.
struct CanvasRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CanvasRegion&) const = default;
};

// The frame on the canvas. Reuses canvas's buffer.
void ScaleToCanvas(const RgbFrame& frame, RgbFrame& canvas);

// The smallest rectangle outside which the two canvases agree; nothing when
// they are the same.
std::optional<CanvasRegion> ChangedRegion(const RgbFrame& before, const RgbFrame& after);

}  // namespace host
