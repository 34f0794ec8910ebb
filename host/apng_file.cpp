/*
 * Assembles an animated PNG from frames that each arrive as a PNG of their own, which Chunks
 * splits into chunks. The first AddFrame writes that PNG's signature, IHDR and PLTE, plus an acTL
 * that counts no frames yet. Each frame then adds an fcTL with its region and delay, followed by
 * its image data: as IDAT for the first frame and as fdAT for later ones. Close appends the IEND
 * kept from the first frame and rewrites acTL with the final count. After the first failure
 * recorded in error_, nothing more is written.
 */
#include "host/apng_file.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace host {

namespace {

constexpr std::size_t kSignatureBytes = 8;
// This is 25 bytes, so acTL starts at byte 33. Close overwrites acTL in place. That works because
// acTL always takes 20 bytes and the first chunk of the first PNG, written as IHDR, comes right
// after the signature.
constexpr std::size_t kHeaderChunkBytes = 8 + 13 + 4;  // IHDR: length, type, fields, CRC
// acTL follows IHDR, where Close finds it to write the frame count.
constexpr long kAnimationChunkAt = kSignatureBytes + kHeaderChunkBytes;
// fcTL gives a delay as a fraction of a second, so delay_ms 40 is written as 40/1000.
constexpr std::uint16_t kMillisecond = 1000;  // a delay's denominator: delays in ms
constexpr std::uint8_t kDisposeNone = 0;      // the frame stays for the next to draw on
constexpr std::uint8_t kBlendSource = 0;      // the region replaces what was there

struct Chunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
  std::span<const std::uint8_t> whole;  // length, type, data and CRC
};

std::uint32_t Read32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// The chunks of a PNG libpng wrote, in order; stops at anything malformed.
std::vector<Chunk> Chunks(std::span<const std::uint8_t> png) {
  std::vector<Chunk> chunks;
  std::size_t at = kSignatureBytes;
  while (at + 12 <= png.size()) {
    const std::size_t length = Read32(png.data() + at);
    // The check is done by subtraction so that a huge length cannot overflow. At 8 in a 100-byte
    // PNG, any length above 80 stops the walk. CRCs are not checked.
    if (length > png.size() - at - 12) break;
    chunks.push_back({std::string_view(reinterpret_cast<const char*>(png.data() + at + 4), 4),
                      png.subspan(at + 8, length), png.subspan(at, length + 12)});
    at += length + 12;
  }
  return chunks;
}

}  // namespace

bool ApngFile::Open(const std::filesystem::path& path) {
  path_ = path;
  errno = 0;
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) Fail(errno != 0 ? std::strerror(errno) : "cannot create it");
  created_ = file_ != nullptr;
  return error_.empty();
}

void ApngFile::Fail(std::string why) {
  if (error_.empty()) error_ = "cannot write the recording " + path_.string() + ": " + why;
}

void ApngFile::Write(std::span<const std::uint8_t> bytes) {
  if (!error_.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    Fail(errno != 0 ? std::strerror(errno) : "a write failed");
  }
}

void ApngFile::WriteChunk(const char (&type)[5], std::span<const std::uint8_t> data) {
  chunk_.clear();
  Put32(chunk_, static_cast<std::uint32_t>(data.size()));
  chunk_.insert(chunk_.end(), type, type + 4);
  chunk_.insert(chunk_.end(), data.begin(), data.end());
  // The CRC covers the type and the data.
  const uLong crc =
      crc32(crc32(0L, nullptr, 0), chunk_.data() + 4, static_cast<uInt>(chunk_.size() - 4));
  Put32(chunk_, static_cast<std::uint32_t>(crc));
  Write(chunk_);
}

void ApngFile::WriteAnimationControl() {
  std::vector<std::uint8_t> animation;
  Put32(animation, frames_);
  Put32(animation, 0);  // played for ever
  WriteChunk("acTL", animation);
}

void ApngFile::AddFrame(std::span<const std::uint8_t> png, CanvasRegion region,
                        std::uint16_t delay_ms) {
  if (!error_.empty()) return;
  const std::vector<Chunk> chunks = Chunks(png);
  // If the parsed list does not end in IEND, the frame is not written and the whole recording
  // fails.
  if (chunks.empty() || chunks.back().type != "IEND") return Fail("a frame could not be encoded");

  const bool first = frames_ == 0;
  if (first) {
    Write(png.first(kSignatureBytes));
    Write(chunks.front().whole);  // IHDR
    WriteAnimationControl();      // no frames yet: Close writes the count
    end_.assign(chunks.back().whole.begin(), chunks.back().whole.end());
  }
  std::vector<std::uint8_t> control;
  // fcTL and fdAT draw from one count. Frame 1 takes fcTL 0, and its IDAT takes none; frame 2
  // takes fcTL 1 and fdAT 2; frame 3 takes 3 and 4.
  Put32(control, sequence_++);
  Put32(control, static_cast<std::uint32_t>(region.width));
  Put32(control, static_cast<std::uint32_t>(region.height));
  Put32(control, static_cast<std::uint32_t>(region.x));
  Put32(control, static_cast<std::uint32_t>(region.y));
  Put16(control, delay_ms);
  Put16(control, kMillisecond);
  control.push_back(kDisposeNone);
  control.push_back(kBlendSource);

  std::vector<std::uint8_t> data;
  // Every IDAT of the frame's PNG is joined into one chunk, after the sequence number that an fdAT
  // starts with.
  if (!first) Put32(data, sequence_++);
  for (const Chunk& chunk : chunks) {
    // Only the first frame's palette is written. Later frames' PLTE chunks are dropped, so every
    // frame is shown with the first palette.
    if (first && chunk.type == "PLTE") Write(chunk.whole);
    if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
  }
  WriteChunk("fcTL", control);
  WriteChunk(first ? "IDAT" : "fdAT", data);
  ++frames_;
}

bool ApngFile::Close() {
  if (file_ && error_.empty()) {
    // IEND goes first, while the write position is at the end. Then the position moves back to
    // acTL, whose rewrite with frames_ replaces the zero count. A failed seek records the failure,
    // so that rewrite writes nothing.
    Write(end_);
    errno = 0;
    if (std::fseek(file_.get(), kAnimationChunkAt, SEEK_SET) != 0) {
      Fail(std::strerror(errno));
    }
    WriteAnimationControl();
  }
  if (file_) {
    errno = 0;
    // release() hands the handle over so FileCloser does not close it a second time. A failed
    // close, which is where buffered data gets written, also fails the recording.
    if (std::fclose(file_.release()) != 0)
      Fail(errno != 0 ? std::strerror(errno) : "closing failed");
  }
  // What was written is no picture; a device or pipe written to stays.
  std::error_code ignored;
  if (!error_.empty() && created_ && std::filesystem::is_regular_file(path_, ignored)) {
    std::filesystem::remove(path_, ignored);
  }
  return error_.empty();
}

}  // namespace host
