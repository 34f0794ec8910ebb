// The frame log: one JSON line for every presented frame that differs from the one before.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "host/video_state.h"

namespace host {

class FrameLog {
 public:
  explicit FrameLog(std::ostream& out) : out_(out) {}
  // Writes the frame's line unless it shows what the last one showed.
  void Present(const VideoState& state);
  // {"t": ms, "mode": 3, "start": n, "cursor": [col, row, visible], "dac": "hex", "page": "hex"}
  static std::string Line(const VideoState& state);

 private:
  std::ostream& out_;
  std::optional<VideoState> last_;
};

}  // namespace host
