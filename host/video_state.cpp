#include "host/video_state.h"

#include <algorithm>

#include "pc/machine.h"

namespace host {

VideoState SampleVideo(const pc::Machine& machine) {
  VideoState state;
  SampleVideo(machine, state);
  return state;
}

bool SamePicture(const VideoState& a, const VideoState& b) {
  return a.mode == b.mode && a.display_start == b.display_start &&
         a.cursor_column == b.cursor_column && a.cursor_row == b.cursor_row &&
         a.cursor_visible == b.cursor_visible && a.dac == b.dac && a.shown == b.shown;
}

void SampleVideo(const pc::Machine& machine, VideoState& state) {
  const pc::VideoAdapter& video = machine.video;
  state.mode = video.Mode();
  state.display_start = video.LatchedDisplayStart();
  state.dac = video.DacEntries();
  state.blink_on = machine.BlinkOn();
  state.cursor_blink_on = machine.CursorBlinkOn();
  state.time = machine.Now();
  state.cursor_shape = video.CursorShape();
  if (state.IsText()) {
    // The CRTC counts cells and wraps within the 16 K cells of text memory.
    const auto text = video.TextMemory();
    const std::size_t from = state.display_start % (pc::kTextMemoryBytes / 2) * 2;
    const std::size_t first = std::min(pc::kTextPageBytes, text.size() - from);
    state.shown.resize(pc::kTextPageBytes);
    std::copy_n(text.begin() + static_cast<long>(from), first, state.shown.begin());
    std::copy_n(text.begin(), pc::kTextPageBytes - first,
                state.shown.begin() + static_cast<long>(first));
    const int offset = static_cast<int>(video.CursorLocation()) - state.display_start;
    const bool on_page = offset >= 0 && offset < pc::kTextCells;
    constexpr int kColumns = pc::kTextColumns;
    state.cursor_column = on_page ? offset % kColumns + 1 : video.CursorLocation() % kColumns + 1;
    state.cursor_row = on_page ? offset / kColumns + 1 : video.CursorLocation() / kColumns + 1;
    state.cursor_visible = on_page && video.CursorVisible();
  } else {
    const auto pixels = video.PixelMemory();
    state.shown.assign(pixels.begin(), pixels.end());
    state.cursor_visible = false;
  }
}

}  // namespace host
