#include "host/recording.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "host/png_file.h"

namespace host {

namespace {

// States kept while the storage is undecided; past this the recording is
// stored as RGB, which holds any colour, and they are drawn a few a frame.
constexpr std::size_t kMaxWaitingBytes = std::size_t{32} << 20;
// Waiting states drawn at each frame once the storage is decided: more than
// one, so the backlog shrinks while frames keep coming.
constexpr std::size_t kDrawnPerFrame = 2;
// An fcTL delay is 16 bits: a longer hold is split over frames that repeat
// one dot of the picture.
constexpr std::int64_t kLongestDelayMs = std::numeric_limits<std::uint16_t>::max();

constexpr CanvasRegion kWholeCanvas{0, 0, kCanvasWidth, kCanvasHeight};
constexpr CanvasRegion kOneDot{0, 0, 1, 1};

}  // namespace

std::int64_t Recording::MillisAt(pc::Micros at) const {
  return (std::max(at - start_, pc::Micros{}).count + 500) / 1000;
}

bool Recording::Start(const std::filesystem::path& path, const VideoState& state, pc::Micros at) {
  if (!file_.Open(path)) return false;
  start_ = at;
  last_state_ = state;
  Queue(state, at);
  return true;
}

void Recording::Present(const VideoState& state) {
  if (!Error().empty()) return;
  if (SameFrame(last_state_, state)) {
    Drain(kDrawnPerFrame);
    return;
  }
  last_state_ = state;
  Queue(state, state.time);
}

void Recording::Queue(const VideoState& state, pc::Micros at) {
  if (storage_ == Storage::kUndecided &&
      (!palette_.Note(state) || waiting_bytes_ > kMaxWaitingBytes)) {
    storage_ = Storage::kRgb;
  }
  if (storage_ == Storage::kUndecided || !waiting_.empty()) {
    waiting_.push_back({state, at});
    waiting_bytes_ += state.shown.size() + state.dac.size();
  } else {
    Take(state, at);
  }
  Drain(kDrawnPerFrame);
}

void Recording::Drain(std::size_t frames) {
  if (storage_ == Storage::kUndecided) return;
  for (; frames > 0 && !waiting_.empty() && Error().empty(); --frames) {
    Take(waiting_.front().state, waiting_.front().at);
    waiting_bytes_ -= waiting_.front().state.shown.size() + waiting_.front().state.dac.size();
    waiting_.pop_front();
  }
}

void Recording::Take(const VideoState& state, pc::Micros at) {
  Rasterise(state, raster_);
  ScaleToCanvas(raster_, drawn_);
  // A state can differ and still look the same (a DAC entry nothing uses).
  if (holding_ && drawn_.rgb == held_.rgb) return;
  const std::int64_t from_ms = MillisAt(at);
  if (holding_) Emit(from_ms - held_from_ms_, false);
  std::swap(held_, drawn_);
  held_from_ms_ = from_ms;
  holding_ = true;
}

void Recording::Emit(std::int64_t delay_ms, bool last) {
  // A picture gone within half a millisecond never shows for a whole one:
  // it is left out, and the next one starts where it would have.
  if (delay_ms <= 0 && !last) return;
  std::optional<CanvasRegion> region = kWholeCanvas;
  if (stored_any_) region = ChangedRegion(stored_, held_);
  // Back to what the last stored frame showed, after a picture left out.
  if (!region) region = kOneDot;
  delay_ms = std::max<std::int64_t>(delay_ms, 0);
  Store(*region, static_cast<std::uint16_t>(std::min(delay_ms, kLongestDelayMs)));
  for (delay_ms -= kLongestDelayMs; delay_ms > 0; delay_ms -= kLongestDelayMs) {
    Store(kOneDot, static_cast<std::uint16_t>(std::min(delay_ms, kLongestDelayMs)));
  }
  stored_.rgb = held_.rgb;
  stored_.width = held_.width;
  stored_.height = held_.height;
  stored_any_ = true;
}

void Recording::Store(CanvasRegion region, std::uint16_t delay_ms) {
  PngPicture picture{region.width, region.height, 0, {}, {}};
  if (storage_ == Storage::kPalette) {
    palette_.Index(held_, region, indices_);
    picture.stride = static_cast<std::size_t>(region.width);
    picture.pixels = indices_;
    picture.palette = palette_.Entries();
  } else {
    picture.stride = static_cast<std::size_t>(kCanvasWidth) * 3;
    const std::size_t first = static_cast<std::size_t>(region.y) * picture.stride +
                              static_cast<std::size_t>(region.x) * 3;
    picture.pixels = std::span<const std::uint8_t>(held_.rgb).subspan(first);
  }
  file_.AddFrame(EncodePng(picture), region, delay_ms);
}

bool Recording::End(pc::Micros at) {
  if (storage_ == Storage::kUndecided) storage_ = Storage::kPalette;
  Drain(waiting_.size());
  if (holding_ && Error().empty()) Emit(MillisAt(at) - held_from_ms_, true);
  return file_.Close();
}

}  // namespace host
