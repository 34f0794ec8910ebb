/*
 * Builds an uncompressed PNG without zlib. The RGB rows, each led by a filter byte of 0, are
 * wrapped in a zlib stream of stored deflate blocks. That stream goes into one IDAT chunk, placed
 * between IHDR and IEND after the signature. Every chunk carries a big-endian length and a CRC-32
 * over its type and data; the zlib stream ends with a big-endian Adler-32 of the uncompressed
 * bytes.
 */
#include "host/web/stored_png.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace host::web {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A stored deflate block holds at most this many bytes.
constexpr std::size_t kStoredBlockBytes = 65535;
constexpr std::uint32_t kAdlerModulus = 65521;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Builds the byte-at-a-time CRC-32 table at compile time, so Crc32 does one lookup per byte.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and data but not the length just written.
  const std::size_t crc_from = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(std::span(out).subspan(crc_from)));
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    // Reducing at every step keeps a and b below the modulus, so neither sum can overflow 32 bits.
    a = (a + byte) % kAdlerModulus;
    b = (b + a) % kAdlerModulus;
  }
  return b << 16 | a;
}

// The rows as PNG's filter method 0 reads them: a filter byte (0, none) before each.
std::vector<std::uint8_t> Scanlines(const RgbFrame& frame) {
  // A 640-dot row takes 1920 bytes, plus its filter byte.
  const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * 3;
  std::vector<std::uint8_t> lines;
  lines.reserve((row_bytes + 1) * static_cast<std::size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    lines.push_back(0);
    const auto row =
        std::span(frame.rgb).subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
    lines.insert(lines.end(), row.begin(), row.end());
  }
  return lines;
}

// A zlib stream of stored blocks: no compression, so no zlib needed.
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  std::size_t at = 0;
  // A do-while, so empty data still gets one final, empty block.
  do {
    // For example, 200000 bytes split into three blocks of 65535 and a last block of 3395.
    const std::size_t length = std::min(kStoredBlockBytes, data.size() - at);
    const bool last = at + length == data.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00: stored
    const auto len = static_cast<std::uint16_t>(length);
    const auto nlen = static_cast<std::uint16_t>(~len);
    // LEN and its complement NLEN are little-endian, unlike the big-endian fields of PNG and the
    // zlib trailer.
    out.insert(out.end(), {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                           static_cast<std::uint8_t>(nlen), static_cast<std::uint8_t>(nlen >> 8)});
    const auto block = data.subspan(at, length);
    out.insert(out.end(), block.begin(), block.end());
    at += length;
  } while (at < data.size());
  PutBigEndian(out, Adler32(data));
  return out;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> EncodeStoredPng(const RgbFrame& frame) {
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(frame.width));
  PutBigEndian(header, static_cast<std::uint32_t>(frame.height));
  // Completes the 13-byte IHDR body after the two 4-byte dimensions.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, no interlace

  std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(Scanlines(frame)));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace host::web
