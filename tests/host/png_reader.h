// Reads a PNG back as 8-bit RGB, for tests that compare pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace testing_support {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel
};

// The image in the file as RGB, whatever form it was stored in; nothing if
// the file is missing or not a PNG.
std::optional<PngImage> ReadPng(const std::filesystem::path& path);

// The same for a PNG held in memory (an image a terminal was sent).
std::optional<PngImage> DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace testing_support
