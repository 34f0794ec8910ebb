#include "host/video_state.h"

#include <algorithm>

#include "pc/machine.h"

namespace host {

Rgb ScreenColour(const pc::Dac& dac, std::uint8_t entry) {
  const std::size_t at = entry * std::size_t{3};
  return {pc::DacTo8Bit(dac[at]), pc::DacTo8Bit(dac[at + 1]), pc::DacTo8Bit(dac[at + 2])};
}

std::array<Rgb, pc::kTextColours> TextColours(const pc::Dac& dac) {
  std::array<Rgb, pc::kTextColours> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = ScreenColour(dac, pc::TextColourDacIndex(static_cast<std::uint8_t>(i)));
  }
  return colours;
}

std::optional<CursorLines> CursorScanLines(std::uint16_t shape) {
  constexpr int kBottom = kCellScanLines - 1;
  const int start = shape >> 8;
  const int end = shape & 0xFF;
  if ((start & 0x20) != 0) return std::nullopt;  // bit 5 turns the cursor off
  int first = start & 0x1F;
  int last = end & 0x1F;
  // The BIOS stretches a shape meant for an 8-line cell over the 16 lines,
  // keeping what it looked like: a block, a half block or an underline.
  if (start > 0x1F || end > 0x1F) {
    // Skew bits: taken as given.
  } else if (last < first) {
    if (last != 0) {
      first = last;
      last = kBottom;
    }
  } else if (last > 3) {
    if (first + 2 < last) {
      if (first > 2) first = (kBottom + 1) / 2;
      last = kBottom;
    } else {
      // An underline: moved to the bottom, one line above the last.
      first = first - last + kBottom - 1;
      last = kBottom - 1;
    }
  }
  // The adapter shows nothing from a start below the end or past the cell.
  if (first > last || first > kBottom) return std::nullopt;
  return CursorLines{first, std::min(last, kBottom)};
}

std::optional<CursorLines> ShownCursorLines(const VideoState& state) {
  const bool on_page = state.cursor_column >= 1 && state.cursor_column <= pc::kTextColumns &&
                       state.cursor_row >= 1 && state.cursor_row <= pc::kTextRows;
  if (!state.IsText() || !state.cursor_visible || !on_page) return std::nullopt;
  return CursorScanLines(state.cursor_shape);
}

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
  state.beeps = machine.bios_video.BeepCount();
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
