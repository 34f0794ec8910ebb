// iTerm2's inline images: the picture as a PNG of palette indices in base64.
// The compressed indices (IDAT) are kept across fade levels; a level builds
// only its palette chunk (PLTE) around them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/image_encoder.h"

namespace host::terminal {

class ItermEncoder : public ImageEncoder {
 public:
  void Prepare(std::span<const std::uint8_t> indices, int width, int height) override;
  void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) override;

  // The PNG of the prepared picture through dac, as sent.
  std::vector<std::uint8_t> Png(const pc::Dac& dac) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> before_palette_;  // signature and IHDR
  std::vector<std::uint8_t> after_palette_;   // IDAT and IEND
  std::string payload_;
};

}  // namespace host::terminal
