// Reads an animated PNG back frame by frame, over zlib and nothing else, so
// a recording is checked by code that shares nothing with its writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ApngFrame {
  int x = 0;  // the region the frame replaced
  int y = 0;
  int width = 0;
  int height = 0;
  std::int64_t delay_ms = 0;
  std::uint64_t canvas_hash = 0;  // FNV-1a of the whole canvas once drawn; kHashes
  std::vector<std::uint8_t> rgb;  // the whole canvas once drawn, 3 bytes a dot; kPictures
};

struct Apng {
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int colour_type = 0;  // 2 RGB, 3 palette
  std::size_t palette_size = 0;
  std::uint32_t plays = 0;  // 0: for ever
  std::vector<ApngFrame> frames;

  std::int64_t TotalMs() const;
};

// How much of each frame a read keeps: the whole canvas it leaves (1.2 MB
// a frame), a hash of it, or only its place and delay (its data inflated to
// the size it must have, not drawn).
enum class ApngDetail { kPictures, kHashes, kTimes };

// The animation in the file; on anything malformed (a bad CRC, a sequence
// number out of order, a frame outside the canvas, a frame count that does
// not match), nothing and why in error.
std::optional<Apng> ReadApng(const std::filesystem::path& path, std::string& error,
                             ApngDetail detail = ApngDetail::kPictures);

}  // namespace testing_support
