// The frame log: one JSON line for every presented frame that differs from the one before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/video_state.h"

namespace host {

class FrameLog {
 public:
  // name says which file out writes, for the message when it fails.
  explicit FrameLog(std::ostream& out, std::string name = "") : out_(out), name_(std::move(name)) {}
  // A log that owns the file it writes.
  FrameLog(std::unique_ptr<std::ofstream> file, std::string name)
      : file_(std::move(file)), out_(*file_), name_(std::move(name)) {}
  // A log into the file at path, created or emptied; nothing, with
  // WriteError's line in error, when it cannot be.
  static std::unique_ptr<FrameLog> Open(const std::filesystem::path& path, std::string& error);

  // Writes the frame's line unless it shows what the last one showed and
  // the PC did not beep since.
  void Present(const VideoState& state);
  // False once a write has failed.
  bool Good() const { return out_.good(); }
  // Writes out what is buffered and closes the file Open made: a full disk
  // may show only here. False if that or an earlier write failed.
  bool Close();
  // "cannot write the frame log NAME: why".
  std::string WriteError() const;
  // {"t": ms, "mode": 3, "start": n, "cursor": [col, row, visible], "dac": "hex", "page": "hex"},
  // and "beep": n after them when the PC beeped n times since the frame before.
  static std::string Line(const VideoState& state, std::uint32_t beeps = 0);

 private:
  // Keeps why the first write failed, from errno as the write left it.
  void NoteFailure();

  std::unique_ptr<std::ofstream> file_;  // the file Open made; before out_, which refers to it
  std::ostream& out_;
  std::string name_;
  std::string why_;  // why the first write failed
  std::optional<VideoState> last_;
};

}  // namespace host
