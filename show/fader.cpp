#include "show/fader.h"

#include "kit/vga.h"

namespace show {

void Fader::CapturePalette() {
  for (int entry = 0; entry < 256; ++entry) {
    const kit::Rgb colour = kit::GetDacEntry(console_.Pc(), static_cast<std::uint8_t>(entry));
    const auto at = static_cast<std::size_t>(entry) * 3;
    captured_[at] = colour.red;
    captured_[at + 1] = colour.green;
    captured_[at + 2] = colour.blue;
  }
}

void Fader::SetFadeLevel(std::uint8_t level) {
  // No table of levels: every entry is scaled and written, unchanged ones too.
  for (int entry = 0; entry < 256; ++entry) {
    const auto at = static_cast<std::size_t>(entry) * 3;
    kit::SetDacEntry(
        console_.Pc(), static_cast<std::uint8_t>(entry),
        {ScaleComponent(captured_[at], level), ScaleComponent(captured_[at + 1], level),
         ScaleComponent(captured_[at + 2], level)});
  }
}

void Fader::FadeOut(std::uint8_t delay_ms) {
  std::uint8_t level = kFullLevel;
  while (true) {
    SetFadeLevel(level);
    console_.WaitMs(delay_ms);
    if (level == 0) break;
    --level;
  }
}

void Fader::FadeIn(std::uint8_t delay_ms) {
  std::uint8_t level = 0;
  while (true) {
    SetFadeLevel(level);
    console_.WaitMs(delay_ms);
    if (level == kFullLevel) break;
    ++level;
  }
}

}  // namespace show
