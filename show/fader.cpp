#include "show/fader.h"

#include "kit/vga.h"

namespace show {

void Fader::CapturePalette() {
  kit::ReadDac(console_.Pc(), captured_);
}

void Fader::SetFadeLevel(std::uint8_t level) {
  // No table of levels: every entry is scaled and written, unchanged ones too.
  kit::Palette scaled;
  for (std::size_t i = 0; i < scaled.size(); ++i) scaled[i] = ScaleComponent(captured_[i], level);
  kit::WriteDac(console_.Pc(), scaled);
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
