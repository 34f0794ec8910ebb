/*
 * Decodes a PNG, from a file or from memory, with libpng's simplified API: each entry point zeroes
 * a png_image, sets its version and begins the read, then FinishRead converts to packed 8-bit RGB;
 * a failure at either stage gives nothing.
 */
#include "tests/host/png_reader.h"

#include <png.h>

namespace testing_support {
namespace {

// Finishes a read begun on image (from a file or from memory) as 8-bit RGB.
std::optional<PngImage> FinishRead(png_image& image) {
  image.format = PNG_FORMAT_RGB;
  PngImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // Sized after the format is set, so 3 bytes a pixel: a 720x540 image needs 1,166,400 bytes.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<PngImage> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  return FinishRead(image);
}

std::optional<PngImage> DecodePng(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  return FinishRead(image);
}

}  // namespace testing_support
