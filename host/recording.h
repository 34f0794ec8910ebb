// One recording: what the VGA showed from its start to its end, as an
// animated PNG on the 4:3 canvas. Every picture that differs from the one
// before is a frame, held until the next; delays are whole milliseconds whose
// running sum stays within half a millisecond of machine time.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "host/apng_file.h"
#include "host/rasteriser.h"
#include "host/record_palette.h"
#include "host/video_state.h"
#include "pc/clock.h"

namespace host {

class Recording {
 public:
  // Creates the file and takes state, what the display shows at `at`, as the
  // first frame. False, with Error(), when the file cannot be created.
  bool Start(const std::filesystem::path& path, const VideoState& state, pc::Micros at);
  // A frame the display sampled at state.time: a new frame if it looks
  // different from the last.
  void Present(const VideoState& state);
  // Ends the recording at `at`, the last frame held until then, and completes
  // the file. False, with Error(), if anything could not be written.
  bool End(pc::Micros at);
  const std::string& Error() const { return file_.Error(); }

 private:
  // How the dots are stored: decided once it is known whether a palette
  // holds every colour (at the end, or when one too many comes).
  enum class Storage { kUndecided, kPalette, kRgb };

  void Queue(const VideoState& state, pc::Micros at);
  void Drain(std::size_t frames);
  void Take(const VideoState& state, pc::Micros at);
  void Emit(std::int64_t delay_ms, bool last);
  void Store(CanvasRegion region, std::uint16_t delay_ms);
  std::int64_t MillisAt(pc::Micros at) const;

  ApngFile file_;
  Storage storage_ = Storage::kUndecided;
  RecordPalette palette_;
  pc::Micros start_{};
  VideoState last_state_;  // the last state queued, to pass over unchanged frames cheaply

  // States not yet drawn: all of them until the storage is decided, then
  // fewer at every frame.
  struct Waiting {
    VideoState state;
    pc::Micros at{};
  };
  std::deque<Waiting> waiting_;
  std::size_t waiting_bytes_ = 0;

  RgbFrame raster_;  // the frame as the VGA drew it
  RgbFrame drawn_;   // a frame on the canvas, before it is known to be new
  RgbFrame held_;    // the frame shown now, stored once its delay is known
  RgbFrame stored_;  // the canvas as the stored frames leave it
  bool holding_ = false;
  bool stored_any_ = false;
  std::int64_t held_from_ms_ = 0;
  std::vector<std::uint8_t> indices_;  // a region as palette indices
};

}  // namespace host
