#include "host/png_file.h"

#include <png.h>

#include <cerrno>

namespace host {

namespace {

void Append(png_structp png, png_bytep data, std::size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

int BitDepthFor(std::size_t colours) {
  return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// Everything between libpng's setjmp and a longjmp out of it is plain data,
// so an error skips no destructor.
bool Encode(png_structp png, png_infop info, const PngPicture& picture,
            std::vector<std::uint8_t>& out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &out, Append, nullptr);
  // zlib's middle level: level 9 saves a sixth of a fade's bytes at four
  // times the time, which a display recording as it shows cannot spare.
  png_set_compression_level(png, 6);
  const auto width = static_cast<png_uint_32>(picture.width);
  const auto height = static_cast<png_uint_32>(picture.height);
  const std::size_t colours = picture.palette.size() / 3;
  if (colours == 0) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  } else {
    png_set_IHDR(png, info, width, height, BitDepthFor(colours), PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    for (std::size_t i = 0; i < colours && i < 256; ++i) {
      entries[i] = {picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]};
    }
    png_set_PLTE(png, info, entries, static_cast<int>(colours));
    // Indices of a few colours compress best as they are: filtering them
    // turns runs of one index into differences.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_write_info(png, info);
  png_set_packing(png);  // one index a byte in, packed to the bit depth
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.pixels.data() + static_cast<std::size_t>(y) * picture.stride);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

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

std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || !Encode(png, info, picture, out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace host
