#include "host/frame_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::unique_ptr<FrameLog> FrameLog::Open(const std::filesystem::path& path, std::string& error) {
  errno = 0;
  auto log = std::make_unique<FrameLog>(
      std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc), path.string());
  if (log->Good()) return log;
  log->NoteFailure();
  error = log->WriteError();
  return nullptr;
}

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
  errno = 0;
  out_ << Line(state, beeps) << '\n';
  if (!out_) NoteFailure();
  last_ = state;
}

bool FrameLog::Close() {
  errno = 0;
  out_.flush();
  if (file_ && file_->is_open()) file_->close();
  if (!out_) NoteFailure();
  return out_.good();
}

void FrameLog::NoteFailure() {
  if (why_.empty()) why_ = errno != 0 ? std::strerror(errno) : "a write failed";
}

std::string FrameLog::WriteError() const {
  return "cannot write the frame log " + name_ + (why_.empty() ? "" : ": " + why_);
}

}  // namespace host
