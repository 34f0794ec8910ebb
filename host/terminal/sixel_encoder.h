// Sixel: the picture as bands six pixels tall, each colour of a band a run-
// length row of six-bit columns, behind a palette of colour registers. The
// bands depend only on the indices, so a fade level re-sends them behind a
// fresh palette instead of encoding them again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/image_encoder.h"

namespace host::terminal {

class SixelEncoder : public ImageEncoder {
 public:
  void Prepare(std::span<const std::uint8_t> indices, int width, int height) override;
  // The header with the picture's size, one register per index used (its
  // number is the index), the cached bands, the string terminator.
  void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::array<bool, pc::kDacEntries> used_{};
  std::string bands_;
  // Per band: each colour's six-bit columns, reused from band to band.
  std::vector<std::vector<std::uint8_t>> columns_;
};

// A DAC component (0-63) as sixel's percentage (0-100), rounded from the
// 8-bit colour every other display shows, so the two differ by at most 1.3.
constexpr int SixelPercent(std::uint8_t dac_value) {
  return (pc::DacTo8Bit(dac_value) * 100 + 127) / 255;
}

}  // namespace host::terminal
