#include "host/frame_log.h"

#include <cstdio>

namespace host {

namespace {

std::string Body(const VideoState& state) {
  char body[192];
  std::snprintf(body, sizeof body,
                "\"mode\": %d, \"start\": %u, \"cursor\": [%d, %d, %s], \"dac\": \"%016llx\", "
                "\"page\": \"%016llx\"}",
                static_cast<int>(state.mode), state.display_start, state.cursor_column,
                state.cursor_row, state.cursor_visible ? "true" : "false",
                static_cast<unsigned long long>(Fnv1a64(state.dac)),
                static_cast<unsigned long long>(Fnv1a64(state.shown)));
  return body;
}

}  // namespace

std::string FrameLog::Line(const VideoState& state) {
  return "{\"t\": " + std::to_string(state.time.count / 1000) + ", " + Body(state);
}

void FrameLog::Present(const VideoState& state) {
  // Comparing the bytes is far cheaper than hashing them on every frame.
  if (last_ && SamePicture(*last_, state)) return;
  out_ << Line(state) << '\n';
  last_ = state;
}

}  // namespace host
