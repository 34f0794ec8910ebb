#include "host/web/stored_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "host/rasteriser.h"
#include "tests/host/png_reader.h"

namespace {

host::RgbFrame Frame(int width, int height) {
  host::RgbFrame frame{width, height, {}};
  frame.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // Red, green and blue differ in every dot and from row to row.
  std::uint32_t seed = 12345;
  for (std::uint8_t& byte : frame.rgb) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  return frame;
}

TEST(StoredPng, ReadsBackDotForDot) {
  // Small; and large enough for its image data to take many stored blocks.
  for (const auto& [width, height] : {std::pair{3, 2}, std::pair{720, 400}, std::pair{320, 200}}) {
    const host::RgbFrame frame = Frame(width, height);
    const auto png = host::web::EncodeStoredPng(frame);
    const auto read = testing_support::DecodePng(png);
    ASSERT_TRUE(read) << width << "x" << height;
    EXPECT_EQ(read->width, width);
    EXPECT_EQ(read->height, height);
    EXPECT_TRUE(read->rgb == frame.rgb) << width << "x" << height;
  }
}

TEST(StoredPng, ChecksChunksWithTheStandardCrc) {
  constexpr std::string_view kCheck = "123456789";
  EXPECT_EQ(host::web::Crc32({reinterpret_cast<const std::uint8_t*>(kCheck.data()), kCheck.size()}),
            0xCBF43926u);
}

}  // namespace
