// The kitty graphics protocol: the picture as zlib-compressed RGB in base64,
// sent in chunks under one image id and placement, so each fade level
// replaces the last image in place. There is no palette, so only the scaled
// indices are kept across levels; the colours are looked up and sent anew.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/image_encoder.h"

namespace host::terminal {

// The id the picture goes under; a text frame deletes it.
inline constexpr int kKittyImageId = 1995;

class KittyEncoder : public ImageEncoder {
 public:
  void Prepare(std::span<const std::uint8_t> indices, int width, int height) override;
  void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) override;
  // Deletes the image and frees its data.
  void AppendRemove(std::string& out) const override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> rgb_;         // per level
  std::vector<std::uint8_t> compressed_;  // per level
  std::string payload_;                   // per level, base64
};

}  // namespace host::terminal
