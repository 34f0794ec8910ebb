// The carried assets keep the forms the show relies on.
#include "show/assets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/packed_screen.h"
#include "show/end_screen.h"

namespace {

TEST(ShowAssetsTest, PictureUsesEveryEntryOfItsPalette) {
  std::array<bool, 256> used{};
  for (const std::uint8_t index : show::Picture) used[index] = true;
  for (std::size_t i = 0; i < used.size(); ++i) EXPECT_TRUE(used[i]) << "entry " << i;
}

TEST(ShowAssetsTest, PaletteStartsBlackAndStaysWithin61) {
  EXPECT_EQ(show::PicturePalette[0], 0);
  EXPECT_EQ(show::PicturePalette[1], 0);
  EXPECT_EQ(show::PicturePalette[2], 0);
  EXPECT_LE(*std::ranges::max_element(show::PicturePalette), 61);
}

// Walks the stream code by code, as the decoder reads it.
struct StreamShape {
  int line_codes = 0;
  int trailing_line_codes = 0;  // line codes after the last code that draws
  bool ends_on_a_code = false;
};

StreamShape Walk(std::span<const std::uint8_t> stream) {
  StreamShape shape;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::uint8_t code = stream[at];
    std::size_t length = 1;
    if (code == kit::packed::kBlankRun) length = 2;
    if (code == kit::packed::kCharacterRun) length = 3;
    if (code == kit::packed::kNextLine) {
      ++shape.line_codes;
      ++shape.trailing_line_codes;
    } else if (code >= kit::packed::kFirstLiteral || code == kit::packed::kBlankRun ||
               code == kit::packed::kCharacterRun) {
      shape.trailing_line_codes = 0;
    }
    at += length;
  }
  shape.ends_on_a_code = at == stream.size();
  return shape;
}

TEST(ShowAssetsTest, EndScreenHoldsAHundredLineCodesEndingInARun) {
  const StreamShape shape = Walk(show::EndScreen);
  EXPECT_TRUE(shape.ends_on_a_code);
  EXPECT_EQ(shape.line_codes, 100);
  // Rows 1-22 are drawn; the rest of the hundred only move the output.
  EXPECT_EQ(shape.line_codes - shape.trailing_line_codes, 21);
}

}  // namespace
