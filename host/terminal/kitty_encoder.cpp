#include "host/terminal/kitty_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "host/terminal/base64.h"

namespace host::terminal {

namespace {

// The protocol's largest chunk of payload per escape sequence.
constexpr std::size_t kChunkBytes = 4096;

}  // namespace

void KittyEncoder::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  width_ = width;
  height_ = height;
  indices_.assign(indices.begin(), indices.end());
}

void KittyEncoder::Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) {
  std::array<std::uint8_t, pc::kDacBytes> rgb8{};
  for (std::size_t i = 0; i < rgb8.size(); ++i) rgb8[i] = pc::DacTo8Bit(dac[i]);
  rgb_.resize(indices_.size() * 3);
  std::uint8_t* into = rgb_.data();
  for (const std::uint8_t index : indices_) {
    const std::uint8_t* colour = &rgb8[index * 3u];
    *into++ = colour[0];
    *into++ = colour[1];
    *into++ = colour[2];
  }
  // Fast compression: most of a frame's cost, and a fade sends many frames.
  uLongf size = compressBound(static_cast<uLong>(rgb_.size()));
  compressed_.resize(size);
  if (compress2(compressed_.data(), &size, rgb_.data(), static_cast<uLong>(rgb_.size()),
                Z_BEST_SPEED) != Z_OK) {
    return;
  }
  payload_.clear();
  AppendBase64(std::span(compressed_).first(size), payload_);

  // a=T transmits and places; q=2 keeps the terminal from answering (its
  // answers would arrive as keys); C=1 leaves the cursor where it is.
  std::string control = "a=T,q=2,C=1,f=24,o=z,i=" + std::to_string(kKittyImageId) +
                        ",p=1,s=" + std::to_string(width_) + ",v=" + std::to_string(height_);
  if (cells.scale_to_cells) {
    control += ",c=" + std::to_string(cells.columns) + ",r=" + std::to_string(cells.rows);
  }
  for (std::size_t at = 0; at < payload_.size() || at == 0; at += kChunkBytes) {
    const bool last = at + kChunkBytes >= payload_.size();
    out += "\x1b_G";
    if (at == 0) {
      out += control;
      out += ',';
    }
    out += last ? "m=0;" : "m=1;";
    out.append(payload_, at, std::min(kChunkBytes, payload_.size() - at));
    out += "\x1b\\";
  }
}

void KittyEncoder::AppendRemove(std::string& out) const {
  out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(kKittyImageId) + "\x1b\\";
}

}  // namespace host::terminal
