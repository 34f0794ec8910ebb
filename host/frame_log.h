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
  // name says which file out writes, for the message when it fails.
  explicit FrameLog(std::ostream& out, std::string name = "") : out_(out), name_(std::move(name)) {}
  // Writes the frame's line unless it shows what the last one showed and
  // the PC did not beep since.
  void Present(const VideoState& state);
  // False once a write has failed.
  bool Good() const { return out_.good(); }
  // Writes out what is buffered; false if that or an earlier write failed.
  bool Flush() { return out_.flush().good(); }
  std::string WriteError() const { return "cannot write the frame log " + name_; }
  // {"t": ms, "mode": 3, "start": n, "cursor": [col, row, visible], "dac": "hex", "page": "hex"},
  // and "beep": n after them when the PC beeped n times since the frame before.
  static std::string Line(const VideoState& state, std::uint32_t beeps = 0);

 private:
  std::ostream& out_;
  std::string name_;
  std::optional<VideoState> last_;
};

}  // namespace host
