// iTerm2's inline images: the picture as a PNG of palette indices in base64,
// whose compressed indices are kept across fade levels.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/terminal/image_encoder.h"
#include "host/terminal/palette_png.h"

namespace host::terminal {

class ItermEncoder : public ImageEncoder {
 public:
  void Prepare(std::span<const std::uint8_t> indices, int width, int height) override;
  void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) override;

 private:
  int width_ = 0;
  int height_ = 0;
  PalettePng png_;
};

}  // namespace host::terminal
