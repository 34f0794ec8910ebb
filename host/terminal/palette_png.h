// A PNG of palette indices, as kitty graphics and iTerm2's inline images
// carry mode 13h. The compressed indices (IDAT) are made once per picture and
// size; each palette only builds its PLTE chunk in front of them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/video_adapter.h"

namespace host::terminal {

class PalettePng {
 public:
  // indices: width x height palette indices, row-major.
  void Prepare(std::span<const std::uint8_t> indices, int width, int height);
  // The PNG's length in bytes, the same for every palette.
  std::size_t Size() const;
  // Appends the PNG through dac in base64; only its first bytes, up to the
  // end of the palette, are encoded anew.
  void AppendBase64(const pc::Dac& dac, std::string& out) const;

 private:
  std::vector<std::uint8_t> before_palette_;  // signature and IHDR
  std::vector<std::uint8_t> after_palette_;   // IDAT and IEND
  std::string after_palette_base64_;
};

}  // namespace host::terminal
