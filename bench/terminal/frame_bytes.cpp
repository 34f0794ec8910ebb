// Prints how many bytes the terminal display sends for typical frames.
#include <algorithm>
#include <cstdio>
#include <string>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/text_renderer.h"
#include "pc/video_adapter.h"

namespace {

// Worst case: a colour change at nearly every cell.
host::VideoState Busy() {
  host::VideoState state;
  state.shown.resize(pc::kTextPageBytes);
  for (std::size_t i = 0; i < pc::kTextCells; ++i) {
    state.shown[i * 2] = static_cast<std::uint8_t>(0xB0 + i % 4);
    // Attributes step by 13 modulo 0x80, so neighbouring cells never share one: cell 0 gets 0x01,
    // cell 1 gets 0x0E, cell 2 gets 0x1B, and the top bit stays clear.
    state.shown[i * 2 + 1] = static_cast<std::uint8_t>((i * 13 + 1) % 0x80);
  }
  state.dac = pc::DefaultTextDac();
  return state;
}

// Text in runs of a few colours, as a list screen or an art file mostly is.
host::VideoState Typical() {
  host::VideoState state;
  state.shown.resize(pc::kTextPageBytes);
  const std::string words = "the night shift bulletin board ";
  for (std::size_t i = 0; i < pc::kTextCells; ++i) {
    state.shown[i * 2] = static_cast<std::uint8_t>(words[i % words.size()]);
    // The first 20 columns of each row take 0x1E; the rest take 0x07, 0x08 or 0x09 by row,
    // repeating every three rows.
    state.shown[i * 2 + 1] = static_cast<std::uint8_t>(
        i % pc::kTextColumns < 20 ? 0x1E : i / pc::kTextColumns % 3 + 0x07);
  }
  state.dac = pc::DefaultTextDac();
  return state;
}

void Report(const char* name, host::VideoState state, host::terminal::ColourDepth depth) {
  host::terminal::TerminalScreen screen;
  host::terminal::TermGrid picture;
  // One screen lives across all four calls, so each count after the first is what the encoder
  // sends after the frames before it, and the order of the steps below matters.
  auto frame = [&] {
    host::terminal::ComposeTextPicture(state, depth, picture);
    std::string out;
    host::terminal::EncodeFrame(picture, screen, out);
    return host::terminal::Synchronized(out).size();
  };
  const std::size_t full = frame();
  // Moves the first row's bytes to the end, so every row now shows what was one row below it.
  std::rotate(state.shown.begin(), state.shown.begin() + pc::kTextRowBytes, state.shown.end());
  const std::size_t scroll = frame();
  // Dims every DAC entry to three quarters, rounding down: 63 becomes 47.
  for (std::uint8_t& v : state.dac) v = static_cast<std::uint8_t>(v * 3 / 4);
  const std::size_t fade = frame();
  // Changes only the first cell's character and leaves its attribute as it was.
  state.shown[0] = 'X';
  const std::size_t one_cell = frame();
  std::printf("%-8s %-10s full page %6zu  one-row scroll %5zu  fade level %6zu  one cell %3zu\n",
              name,
              depth == host::terminal::ColourDepth::kTrueColour ? "24-bit"
              : depth == host::terminal::ColourDepth::k256      ? "256"
                                                                : "16",
              full, scroll, fade, one_cell);
}

}  // namespace

int main() {
  std::printf("bytes sent per frame, synchronized-output wrapper included\n");
  for (const auto depth : {host::terminal::ColourDepth::kTrueColour,
                           host::terminal::ColourDepth::k256, host::terminal::ColourDepth::k16}) {
    Report("typical", Typical(), depth);
    Report("busy", Busy(), depth);
  }
  return 0;
}
