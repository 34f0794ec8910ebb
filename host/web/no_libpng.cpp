// The PNG writing of the web build, which has neither libpng nor zlib: in
// place of host/png_file.cpp and host/apng_file.cpp. Snapshots are stored
// PNGs; recordings are not made in the page.
#include <cerrno>
#include <cstdio>
#include <memory>

#include "host/apng_file.h"
#include "host/png_file.h"
#include "host/web/stored_png.h"

namespace host {

bool WritePng(const std::filesystem::path& path, const RgbFrame& frame) {
  const std::vector<std::uint8_t> png = web::EncodeStoredPng(frame);
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  const int why = errno;
  std::remove(path.c_str());  // no partial file
  errno = why;
  return false;
}

std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
  (void)picture;
  return {};
}

bool ApngFile::Open(const std::filesystem::path& path) {
  path_ = path;
  Fail("recordings are not made in the web page");
  return false;
}

void ApngFile::Fail(std::string why) {
  if (error_.empty()) error_ = "cannot write the recording " + path_.string() + ": " + why;
}

void ApngFile::AddFrame(std::span<const std::uint8_t> png, CanvasRegion region,
                        std::uint16_t delay_ms) {
  (void)png;
  (void)region;
  (void)delay_ms;
}

bool ApngFile::Close() {
  return false;
}

}  // namespace host
