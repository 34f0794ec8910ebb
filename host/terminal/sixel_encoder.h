// Sixel: the picture as bands six pixels tall, each colour of a band a run-
// length row of six-bit columns, behind a palette of colour registers. Each
// band is kept as last sent and sent again behind a fresh palette while the
// indices that share a colour in it stay the same; at dim levels many do,
// and the band is encoded again with one register a colour, which makes it
// shorter.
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
  // The header with the picture's size, the registers drawn (each index in
  // the register of the lowest index of its colour in its band), the bands,
  // the string terminator.
  void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) override;

 private:
  using Registers = std::array<std::uint8_t, pc::kDacEntries>;

  // Appends the band starting at row top, each index drawn in register_of's
  // register, registers in increasing order; band_registers_ says which
  // they were, and drawn_ has them set.
  void AppendBand(int top, const Registers& register_of, std::string& out);
  // For each used index, the lowest used index of its colour at dac.
  void ClassifyColours(const pc::Dac& dac, Registers& class_of) const;

  int width_ = 0;
  int height_ = 0;
  std::array<bool, pc::kDacEntries> used_{};
  // Each row as runs of one index (where each run ends); a row's runs are
  // count of them from first in runs_.
  struct Run {
    int end = 0;
    std::uint8_t index = 0;
  };
  struct RowRuns {
    std::size_t first = 0;
    std::size_t count = 0;
    bool operator==(const RowRuns&) const = default;
  };
  std::vector<Run> runs_;
  std::vector<RowRuns> row_runs_;
  // Per band: the indices it draws (band_indices_ from band_indices_at_[b]
  // to band_indices_at_[b + 1]), and in band_text_registers_ beside them the
  // register each had in the band as last encoded, band_text_[b].
  std::vector<std::uint8_t> band_indices_;
  std::vector<std::size_t> band_indices_at_;
  std::vector<std::uint8_t> band_text_registers_;
  std::vector<std::string> band_text_;
  std::array<bool, pc::kDacEntries> drawn_{};  // registers drawn in the bands
  // While a band is encoded: which slot each register drawn has, and each
  // slot's row of six-bit columns (width_ of them, all zero between bands)
  // and its first and last non-empty column.
  std::array<int, pc::kDacEntries> slot_{};
  std::vector<std::uint8_t> columns_;
  std::array<int, pc::kDacEntries> first_column_{};
  std::array<int, pc::kDacEntries> last_column_{};
  std::vector<std::uint8_t> band_registers_;
};

// A DAC component (0-63) as sixel's percentage (0-100), rounded from the
// 8-bit colour every other display shows, so the two differ by at most 1.3.
constexpr int SixelPercent(std::uint8_t dac_value) {
  return (pc::DacTo8Bit(dac_value) * 100 + 127) / 255;
}

}  // namespace host::terminal
