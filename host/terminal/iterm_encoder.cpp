#include "host/terminal/iterm_encoder.h"

#include <zlib.h>

#include <array>
#include <string_view>

#include "host/terminal/base64.h"

namespace host::terminal {

namespace {

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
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

void ItermEncoder::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  width_ = width;
  height_ = height;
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
}

std::vector<std::uint8_t> ItermEncoder::Png(const pc::Dac& dac) const {
  std::array<std::uint8_t, pc::kDacBytes> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = pc::DacTo8Bit(dac[i]);
  std::vector<std::uint8_t> png = before_palette_;
  AppendChunk(png, "PLTE", palette);
  png.insert(png.end(), after_palette_.begin(), after_palette_.end());
  return png;
}

void ItermEncoder::Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) {
  const std::vector<std::uint8_t> png = Png(dac);
  payload_.clear();
  AppendBase64(png, payload_);
  out += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size());
  if (cells.scale_to_cells) {
    out += ";width=" + std::to_string(cells.columns) + ";height=" + std::to_string(cells.rows);
  } else {
    out += ";width=" + std::to_string(width_) + "px;height=" + std::to_string(height_) + "px";
  }
  out += ";preserveAspectRatio=0;doNotMoveCursor=1:";
  out += payload_;
  out += '\a';
}

}  // namespace host::terminal
