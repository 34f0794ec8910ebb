#include "host/frame_log.h"

#include <cstdio>

namespace host {

namespace {

std::string Body(const VideoState& state) {
  char body[192];
  std::snprintf(body, sizeof body,
                "\"mode\": %d, \"start\": %u, \"cursor\": [%d, %d, %s], \"dac\": \"%016llx\", "
                "\"page\": \"%016llx\"",
                static_cast<int>(state.mode), state.display_start, state.cursor_column,
                state.cursor_row, state.cursor_visible ? "true" : "false",
                static_cast<unsigned long long>(Fnv1a64(state.dac)),
                static_cast<unsigned long long>(Fnv1a64(state.shown)));
  return body;
}

}  // namespace

std::string FrameLog::Line(const VideoState& state, std::uint32_t beeps) {
  std::string line = "{\"t\": " + std::to_string(state.time.count / 1000) + ", " + Body(state);
  if (beeps != 0) line += ", \"beep\": " + std::to_string(beeps);
  return line + "}";
}

void FrameLog::Present(const VideoState& state) {
  // A frame that beeps has a line even where it looks as the last one, so
  // the beeps since the line before are the beeps since the frame before.
  const std::uint32_t beeps = state.beeps - (last_ ? last_->beeps : 0);
  // Comparing the bytes is far cheaper than hashing them on every frame.
  if (last_ && beeps == 0 && SamePicture(*last_, state)) return;
  out_ << Line(state, beeps) << '\n';
  last_ = state;
}

}  // namespace host
