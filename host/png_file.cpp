#include "host/png_file.h"

#include <png.h>

#include <cerrno>

namespace host {

bool WritePng(const std::filesystem::path& path, const RgbFrame& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  // libpng's simplified writer opens, writes and closes the file, and removes
  // what it wrote when a write fails part way.
  const int written =
      png_image_write_to_file(&image, path.c_str(), 0, frame.rgb.data(), frame.width * 3, nullptr);
  const int saved_errno = errno;
  png_image_free(&image);
  errno = saved_errno;
  return written != 0;
}

}  // namespace host
