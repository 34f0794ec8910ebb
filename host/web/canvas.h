// The page's canvas as the web display draws on it: the rasteriser's picture,
// sent only when it looks different from the one shown.
#pragma once

#include <cstdint>
#include <vector>

#include "host/rasteriser.h"
#include "host/video_state.h"

namespace host::web {

class Canvas {
 public:
  void Show(const VideoState& state);

 private:
  RgbFrame rgb_;
  std::vector<std::uint32_t> rgba_;  // what the canvas takes: RGB and an opaque alpha
  VideoState shown_;
  bool has_shown_ = false;
};

}  // namespace host::web
