#include "host/terminal/palette_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "host/terminal/base64.h"

namespace host::terminal {

namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kHeaderChunkBytes = 12 + 13;  // length, type, CRC; IHDR's data
constexpr std::size_t kPaletteChunkBytes = 12 + pc::kDacBytes;
constexpr std::size_t kBeforePixelsBytes = kSignatureBytes + kHeaderChunkBytes + kPaletteChunkBytes;
// Base64 turns each 3 bytes into 4 characters: with everything up to the
// pixels a whole number of them, the pixels' base64 is the same behind any
// palette and is kept.
static_assert(kBeforePixelsBytes % 3 == 0);

void PutU32(std::span<std::uint8_t, 4> out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::array<std::uint8_t, 4> bytes{};
  PutU32(bytes, v);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Length, type, data, and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 std::span<const std::uint8_t> data) {
  AppendU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  AppendU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

void PalettePng::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  before_palette_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  AppendU32(header, static_cast<std::uint32_t>(width));
  AppendU32(header, static_cast<std::uint32_t>(height));
  // 8 bits an index, colour type 3 (palette), default compression and
  // filtering, no interlace.
  header.insert(header.end(), {8, 3, 0, 0, 0});
  AppendChunk(before_palette_, "IHDR", header);

  // Each row behind filter byte 0 (none).
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> raw;
  raw.reserve((w + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = indices.subspan(static_cast<std::size_t>(y) * w, w);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> compressed(size);
  compress2(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
            Z_DEFAULT_COMPRESSION);
  after_palette_.clear();
  AppendChunk(after_palette_, "IDAT", std::span(compressed).first(size));
  AppendChunk(after_palette_, "IEND", {});
  after_palette_base64_.clear();
  host::terminal::AppendBase64(after_palette_, after_palette_base64_);
}

std::size_t PalettePng::Size() const {
  return before_palette_.size() + kPaletteChunkBytes + after_palette_.size();
}

void PalettePng::AppendBase64(const pc::Dac& dac, std::string& out) const {
  // Signature and IHDR, then PLTE: its length, type, the 8-bit colours, CRC.
  std::array<std::uint8_t, kBeforePixelsBytes> head{};
  std::ranges::copy(before_palette_, head.begin());
  const auto chunk = std::span(head).last<kPaletteChunkBytes>();
  PutU32(chunk.first<4>(), static_cast<std::uint32_t>(pc::kDacBytes));
  const std::string_view type = "PLTE";
  std::ranges::copy(type, chunk.begin() + 4);
  for (std::size_t i = 0; i < pc::kDacBytes; ++i) chunk[8 + i] = pc::DacTo8Bit(dac[i]);
  const auto typed = chunk.subspan(4, 4 + pc::kDacBytes);
  const uLong crc = crc32(0L, typed.data(), static_cast<uInt>(typed.size()));
  PutU32(chunk.last<4>(), static_cast<std::uint32_t>(crc));
  host::terminal::AppendBase64(head, out);
  out += after_palette_base64_;
}

}  // namespace host::terminal
