#include "host/video_state.h"

#include "pc/machine.h"

namespace host {

VideoState SampleVideo(const pc::Machine& machine) {
  const pc::VideoAdapter& video = machine.video;
  VideoState state;
  state.mode = video.Mode();
  state.display_start = video.LatchedDisplayStart();
  state.dac = video.DacEntries();
  state.blink_on = machine.BlinkOn();
  state.time = machine.Now();
  state.cursor_shape = video.CursorShape();
  if (state.IsText()) {
    // The CRTC counts cells and wraps within the 16 K cells of text memory.
    const auto text = video.TextMemory();
    state.shown.resize(pc::kTextPageBytes);
    constexpr std::size_t kCells = pc::kTextMemoryBytes / 2;
    for (std::size_t cell = 0; cell < 2000; ++cell) {
      const std::size_t from = (state.display_start + cell) % kCells * 2;
      state.shown[cell * 2] = text[from];
      state.shown[cell * 2 + 1] = text[from + 1];
    }
    const int offset = static_cast<int>(video.CursorLocation()) - state.display_start;
    const bool on_page = offset >= 0 && offset < 2000;
    state.cursor_column = on_page ? offset % 80 + 1 : video.CursorLocation() % 80 + 1;
    state.cursor_row = on_page ? offset / 80 + 1 : video.CursorLocation() / 80 + 1;
    state.cursor_visible = on_page && video.CursorVisible();
  } else {
    const auto pixels = video.PixelMemory();
    state.shown.assign(pixels.begin(), pixels.end());
  }
  return state;
}

std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace host
