/*
 * Parses an animated PNG chunk by chunk, checking each CRC and the sequence numbers, and rebuilds
 * the canvas one frame at a time. ReadApng collects each frame's fcTL fields and compressed data
 * in a Pending record. The next fcTL or IEND hands that record to Decode, which inflates it,
 * undoes the row filters and paints the result over one RGB canvas that lasts across all frames.
 * After each frame the canvas is kept whole, hashed or dropped, as the requested detail says. Only
 * frames that replace their region outright are accepted, so painting over the canvas is all the
 * compositing needed.
 */
#include "tests/host/apng_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace testing_support {

namespace {

// Big-endian, as PNG stores every multi-byte number: 00 00 01 40 reads as 320.
std::uint32_t Read32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

std::uint16_t Read16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

// Succeeds only when the stream inflates to exactly expected bytes. A stream needing more room
// makes uncompress fail, and a shorter one leaves size below expected.
bool Inflate(const std::vector<std::uint8_t>& in, std::size_t expected,
             std::vector<std::uint8_t>& out) {
  out.resize(expected);
  uLongf size = static_cast<uLongf>(expected);
  return uncompress(out.data(), &size, in.data(), static_cast<uLong>(in.size())) == Z_OK &&
         size == expected;
}

// The 64-bit FNV-1a offset basis and prime; equal canvases give equal hashes, so frames can be
// compared without keeping their pixels.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ULL;
  return hash;
}

// Picks whichever of left, up and up-left is nearest to a + b - c, with ties going to a, then b.
// For a=10, b=20, c=15, p is 15 and c wins at distance 0.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes each row's filter in place; false on an unknown filter type.
bool Unfilter(std::vector<std::uint8_t>& data, std::size_t row_bytes, int height, int bpp) {
  // Starts as zeros, so the first row's "up" neighbours count as 0, as PNG requires.
  std::vector<std::uint8_t> previous(row_bytes, 0);
  for (int y = 0; y < height; ++y) {
    // Each stored row is one filter-type byte followed by row_bytes of data, so rows are row_bytes
    // + 1 apart.
    std::uint8_t* row = data.data() + static_cast<std::size_t>(y) * (row_bytes + 1);
    const int type = row[0];
    std::uint8_t* dots = row + 1;
    for (std::size_t i = 0; i < row_bytes; ++i) {
      // Bytes in the first pixel have no left neighbour and use 0.
      const int a = i >= static_cast<std::size_t>(bpp) ? dots[i - bpp] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(bpp) ? previous[i - bpp] : 0;
      int add = 0;
      switch (type) {
        case 0:
          break;
        case 1:
          add = a;
          break;
        case 2:
          add = b;
          break;
        case 3:
          // Integer division floors the average before the add, as the filter is defined.
          add = (a + b) / 2;
          break;
        case 4:
          add = Paeth(a, b, c);
          break;
        default:
          return false;
      }
      // The cast wraps the sum modulo 256, as every filter's reconstruction does.
      dots[i] = static_cast<std::uint8_t>(dots[i] + add);
    }
    // Copied only after the row is decoded, because the next row predicts from reconstructed
    // values, not filtered ones.
    std::memcpy(previous.data(), dots, row_bytes);
  }
  return true;
}

// The frame between its fcTL and the next fcTL or IEND; data gathers the compressed bytes of every
// IDAT or fdAT chunk in between.
struct Pending {
  bool open = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::int64_t delay_ms = 0;
  std::vector<std::uint8_t> data;
};

// Decodes the frame's data and, if draw, draws it over the canvas.
bool Decode(const Apng& apng, const std::vector<std::uint8_t>& palette, const Pending& frame,
            bool draw, std::vector<std::uint8_t>& canvas, std::string& error) {
  // Colour type 2 is 3 samples a pixel; palette images have one index a pixel.
  const int channels = apng.colour_type == 2 ? 3 : 1;
  const std::size_t bits_per_row =
      static_cast<std::size_t>(frame.width) * channels * apng.bit_depth;
  // Rounds partial bytes up: a 5-pixel palette row at 4 bits is 20 bits, so 3 bytes.
  const std::size_t row_bytes = (bits_per_row + 7) / 8;
  std::vector<std::uint8_t> raw;
  // The size check runs even when nothing is drawn, so kTimes still rejects data of the wrong
  // length.
  if (!Inflate(frame.data, (row_bytes + 1) * static_cast<std::size_t>(frame.height), raw)) {
    error = "a frame's data does not inflate to its size";
    return false;
  }
  if (!draw) return true;
  // At least 1, so filters on sub-byte depths take the whole byte to their left.
  const int bpp = std::max(1, channels * apng.bit_depth / 8);
  if (!Unfilter(raw, row_bytes, frame.height, bpp)) {
    error = "unknown filter type";
    return false;
  }
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (row_bytes + 1) + 1;
    for (int x = 0; x < frame.width; ++x) {
      // The canvas is the full image at 3 bytes a pixel; the frame's offset places its rows inside
      // it.
      std::uint8_t* into = canvas.data() + (static_cast<std::size_t>(frame.y + y) * apng.width +
                                            static_cast<std::size_t>(frame.x + x)) *
                                               3;
      if (channels == 3) {
        std::memcpy(into, row + x * 3, 3);
        continue;
      }
      const int per_byte = 8 / apng.bit_depth;
      // Samples are packed high bits first: at 4 bits, x=0 shifts by 4 (high nibble) and x=1 by 0.
      const int shift = 8 - apng.bit_depth * (x % per_byte + 1);
      const std::size_t index = (row[x / per_byte] >> shift) & ((1 << apng.bit_depth) - 1);
      // An empty or short palette rejects the index here instead of reading past it.
      if (index * 3 + 3 > palette.size()) {
        error = "an index past the palette";
        return false;
      }
      std::memcpy(into, palette.data() + index * 3, 3);
    }
  }
  return true;
}

}  // namespace

// The animation's length for one play, summed from every frame's delay.
std::int64_t Apng::TotalMs() const {
  std::int64_t total = 0;
  for (const ApngFrame& frame : frames) total += frame.delay_ms;
  return total;
}

std::optional<Apng> ReadApng(const std::filesystem::path& path, std::string& error,
                             ApngDetail detail) {
  // An unopenable file yields no bytes and is reported as not a PNG.
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    error = "not a PNG";
    return std::nullopt;
  }
  Apng apng;
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> canvas;
  std::uint32_t frame_count = 0;
  std::uint32_t next_sequence = 0;
  bool ended = false;
  Pending pending;
  const auto finish_frame = [&]() {
    if (!pending.open) return true;
    if (!Decode(apng, palette, pending, detail != ApngDetail::kTimes, canvas, error)) return false;
    ApngFrame& frame = apng.frames.emplace_back();
    frame.x = pending.x;
    frame.y = pending.y;
    frame.width = pending.width;
    frame.height = pending.height;
    frame.delay_ms = pending.delay_ms;
    if (detail == ApngDetail::kHashes) frame.canvas_hash = Fnv1a(canvas);
    if (detail == ApngDetail::kPictures) frame.rgb = canvas;
    pending = Pending{};
    return true;
  };
  const auto fail = [&](std::string why) {
    error = std::move(why);
    return std::nullopt;
  };

  std::size_t at = 8;
  while (at < bytes.size() && !ended) {
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC: 12 bytes beyond its
    // data.
    if (bytes.size() - at < 12) return fail("a chunk is cut short");
    const std::uint32_t length = Read32(&bytes[at]);
    // Written as a subtraction after the check above, so a huge length cannot overflow the bound.
    if (length > bytes.size() - at - 12) return fail("a chunk runs past the end");
    const std::string_view type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    const std::uint8_t* data = &bytes[at + 8];
    // The CRC covers the type and the data, not the length; the inner call gives zlib's starting
    // value.
    const uLong crc = crc32(crc32(0L, nullptr, 0), &bytes[at + 4], length + 4);
    if (crc != Read32(data + length)) return fail("bad CRC on " + std::string(type));
    // Moved on before the chunk is handled, so every branch below can return or fall through
    // freely.
    at += length + 12;

    if (type == "IHDR") {
      apng.width = static_cast<int>(Read32(data));
      apng.height = static_cast<int>(Read32(data + 4));
      apng.bit_depth = data[8];
      apng.colour_type = data[9];
      // Byte 12 is the interlace method; only plain row order is decoded.
      if (data[12] != 0) return fail("interlaced");
      if (apng.colour_type != 2 && apng.colour_type != 3) return fail("not RGB or palette");
      // The canvas starts black at the image's full size, before any frame is painted.
      canvas.assign(static_cast<std::size_t>(apng.width) * apng.height * 3, 0);
    } else if (type == "PLTE") {
      palette.assign(data, data + length);
      apng.palette_size = length / 3;
    } else if (type == "acTL") {
      frame_count = Read32(data);
      apng.plays = Read32(data + 4);
    } else if (type == "fcTL") {
      // The previous frame is painted before this fcTL's fields overwrite the pending record.
      if (!finish_frame()) return std::nullopt;
      // fcTL and fdAT share one counter starting at 0, so every chunk carrying a number must be
      // the next one.
      if (Read32(data) != next_sequence++) return fail("fcTL out of sequence");
      pending.open = true;
      pending.width = static_cast<int>(Read32(data + 4));
      pending.height = static_cast<int>(Read32(data + 8));
      pending.x = static_cast<int>(Read32(data + 12));
      pending.y = static_cast<int>(Read32(data + 16));
      const std::uint16_t numerator = Read16(data + 20);
      const std::uint16_t denominator = Read16(data + 22);
      // A delay is numerator over denominator seconds; with 1000 below, the numerator is already
      // milliseconds.
      if (denominator != 1000) return fail("a delay not in milliseconds");
      pending.delay_ms = numerator;
      // Only dispose "none" and blend "source" are accepted, which is what lets Decode simply
      // paint over the canvas.
      if (data[24] != 0 || data[25] != 0) return fail("a dispose or blend other than none/source");
      if (pending.width < 1 || pending.height < 1 || pending.x + pending.width > apng.width ||
          pending.y + pending.height > apng.height) {
        return fail("a frame outside the canvas");
      }
      // Checked against the frames already finished, so it applies to the first fcTL only.
      if (apng.frames.empty() && (pending.x != 0 || pending.y != 0 || pending.width != apng.width ||
                                  pending.height != apng.height)) {
        return fail("the first frame is not the whole canvas");
      }
    } else if (type == "IDAT" || type == "fdAT") {
      if (!pending.open) return fail("image data outside a frame");
      // IDAT belongs to the first frame and fdAT to every later one; image data before any fcTL is
      // refused just above.
      if ((type == "IDAT") != apng.frames.empty()) return fail("IDAT and fdAT out of place");
      std::size_t skip = 0;
      if (type == "fdAT") {
        if (Read32(data) != next_sequence++) return fail("fdAT out of sequence");
        // fdAT's first four bytes are its sequence number, not image data.
        skip = 4;
      }
      pending.data.insert(pending.data.end(), data + skip, data + length);
    } else if (type == "IEND") {
      // IEND finishes the last frame; any bytes after it are not read.
      if (!finish_frame()) return std::nullopt;
      ended = true;
    }
  }
  if (!ended) return fail("no IEND");
  // Without an acTL the expected count stays 0, so any frame makes this fail.
  if (apng.frames.size() != frame_count) return fail("acTL's frame count is wrong");
  return apng;
}

}  // namespace testing_support
