// The palette fader: the whole colour table to black and back at 64 levels,
// always scaled from one captured copy.
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "kit/types.h"

namespace show {

inline constexpr std::uint8_t kFullLevel = 63;

// level x component / 63 in 16-bit integer arithmetic, rounded down. Levels
// above 63 count as 63, so the result never leaves the DAC's 6 bits.
constexpr std::uint8_t ScaleComponent(std::uint8_t component, std::uint8_t level) {
  const auto clamped = static_cast<std::uint16_t>(level < kFullLevel ? level : kFullLevel);
  const auto product = static_cast<std::uint16_t>(clamped * component);
  return static_cast<std::uint8_t>(product / kFullLevel);
}

class Fader {
 public:
  explicit Fader(kit::Console& console) : console_(console) {}
  Fader(const Fader&) = delete;
  Fader& operator=(const Fader&) = delete;

  // DAC entries 0-255 become the reference for every later fade.
  void CapturePalette();
  // DAC entries 0-255 := the captured colours scaled to level (0 black, 63 full).
  void SetFadeLevel(std::uint8_t level);
  // Levels 63 down to 0, each followed by the delay: 64 writes, 64 waits.
  void FadeOut(std::uint8_t delay_ms);
  // Levels 0 up to 63, each followed by the delay.
  void FadeIn(std::uint8_t delay_ms);

  const kit::Palette& Captured() const { return captured_; }

 private:
  kit::Console& console_;
  kit::Palette captured_{};  // black until the first capture
};

}  // namespace show
