// Pictures of real pixels: each protocol's bytes, read back as a terminal
// would, are the picture as the DAC shows it, scaled to the fitted size; a
// fade level changes only what depends on the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/rasteriser.h"
#include "host/terminal/image_encoder.h"
#include "host/terminal/image_fit.h"
#include "host/terminal/image_renderer.h"
#include "host/terminal/kitty_encoder.h"
#include "host/terminal/sixel_encoder.h"
#include "tests/host/terminal/image_decoder.h"

namespace {

using host::terminal::ImageFit;
using host::terminal::ImageRenderer;
using host::terminal::PixelProtocol;
using terminal_test::DecodedImage;
using terminal_test::ImageKind;

// Every index used, in stripes and blocks that change across both axes, and
// a DAC whose entries have R, G and B apart.
host::VideoState TestPicture() {
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.resize(pc::kPixelMemoryBytes);
  for (int y = 0; y < pc::kPixelHeight; ++y) {
    for (int x = 0; x < pc::kPixelWidth; ++x) {
      state.shown[static_cast<std::size_t>(y * pc::kPixelWidth + x)] =
          static_cast<std::uint8_t>((x / 3 + y * 7 + (x * y) / 50) % 256);
    }
  }
  for (int i = 0; i < pc::kDacEntries; ++i) {
    state.dac[static_cast<std::size_t>(i) * 3] = static_cast<std::uint8_t>(i % 64);
    state.dac[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>((i * 5 + 17) % 64);
    state.dac[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint8_t>(63 - i / 4);
  }
  return state;
}

// Every DAC value scaled to a fade level, as the fader does.
pc::Dac Faded(const pc::Dac& full, int level) {
  pc::Dac dac{};
  for (std::size_t i = 0; i < dac.size(); ++i) {
    dac[i] = static_cast<std::uint8_t>(full[i] * level / 63);
  }
  return dac;
}

// Where the decoded picture differs from the frame scaled to its size, each
// of its pixels showing the frame's pixel under its centre, allowing tolerance
// per component; empty when it matches.
std::string DifferenceFromFrame(const DecodedImage& image, const host::RgbFrame& frame,
                                int tolerance) {
  int mismatches = 0;
  std::string first;
  for (int y = 0; y < image.height; ++y) {
    const int fy = (2 * y + 1) * frame.height / (2 * image.height);
    for (int x = 0; x < image.width; ++x) {
      const int fx = (2 * x + 1) * frame.width / (2 * image.width);
      for (int c = 0; c < 3; ++c) {
        const int got = image.rgb[static_cast<std::size_t>((y * image.width + x) * 3 + c)];
        const int want = frame.rgb[static_cast<std::size_t>((fy * frame.width + fx) * 3 + c)];
        if (std::abs(got - want) > tolerance) {
          if (mismatches++ == 0) {
            first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ") component " +
                    std::to_string(c) + ": " + std::to_string(got) + " for " + std::to_string(want);
          }
          break;
        }
      }
    }
  }
  return mismatches == 0 ? "" : std::to_string(mismatches) + " pixels differ, " + first;
}

ImageFit FitOf(int width, int height) {
  ImageFit fit;
  fit.width_px = width;
  fit.height_px = height;
  fit.columns = (width + 9) / 10;
  fit.rows = (height + 19) / 20;
  fit.left = 3;
  fit.top = 2;
  return fit;
}

// The one picture sequence a Draw sent, after its cursor move to the fit.
terminal_test::ImageSequence OnlyImage(const std::string& out, const ImageFit& fit) {
  const std::string move = "\x1b[" + std::to_string(fit.top) + ";" + std::to_string(fit.left) + "H";
  EXPECT_TRUE(out.starts_with(move)) << out.substr(0, 20);
  const auto images = terminal_test::FindImages(out);
  EXPECT_EQ(images.size(), 1u);
  return images.empty() ? terminal_test::ImageSequence{} : images.front();
}

TEST(ImageEncoderTest, EachProtocolDecodesToThePictureThroughTheDac) {
  struct Case {
    PixelProtocol protocol;
    int width, height;
    // Sixel carries colours as percentages: 0-100 for 0-255.
    int tolerance;
  };
  const Case cases[] = {
      {PixelProtocol::kSixel, 320, 240, 2},  {PixelProtocol::kSixel, 640, 480, 2},
      {PixelProtocol::kSixel, 213, 160, 2},  {PixelProtocol::kSixel, 960, 721, 2},
      {PixelProtocol::kKitty, 320, 240, 0},  {PixelProtocol::kKitty, 960, 720, 0},
      {PixelProtocol::kKitty, 130, 97, 0},   {PixelProtocol::kIterm2, 640, 480, 0},
      {PixelProtocol::kIterm2, 333, 250, 0},
  };
  const host::VideoState full = TestPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(host::terminal::PixelProtocolName(c.protocol)) + " " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    ImageRenderer renderer(c.protocol, false);
    host::VideoState state = full;
    // The same renderer through a fade: only the first level prepares the pixels.
    for (const int level : {63, 40, 1, 0, 63}) {
      SCOPED_TRACE(level);
      state.dac = Faded(full.dac, level);
      std::string out;
      renderer.Draw(state, FitOf(c.width, c.height), false, out);
      const auto image = terminal_test::Decode(OnlyImage(out, FitOf(c.width, c.height)));
      ASSERT_TRUE(image.has_value());
      ASSERT_EQ(image->width, c.width);
      ASSERT_EQ(image->height, c.height);
      EXPECT_EQ(DifferenceFromFrame(*image, host::Rasterise(state), c.tolerance), "");
    }
  }
}

TEST(ImageEncoderTest, SixelFadeLevelChangesOnlyThePalette) {
  const host::VideoState full = TestPicture();
  host::terminal::SixelEncoder encoder;
  std::vector<std::uint8_t> scaled;
  host::terminal::ScaleIndices(full.shown, 640, 480, scaled);
  encoder.Prepare(scaled, 640, 480);
  std::string bright;
  std::string dim;
  encoder.Encode(full.dac, {}, bright);
  encoder.Encode(Faded(full.dac, 20), {}, dim);
  // Header and palette first ("#n;2;r;g;b" each), then the same bands,
  // whose colour selectors ("#n") have no ';' after the number.
  const auto bands_at = [](const std::string& s) {
    for (std::size_t at = s.find('#'); at != std::string::npos; at = s.find('#', at + 1)) {
      const std::size_t after = s.find_first_not_of("0123456789", at + 1);
      if (after != std::string::npos && s[after] != ';') return at;
    }
    return std::string::npos;
  };
  ASSERT_NE(bands_at(bright), std::string::npos);
  EXPECT_EQ(bright.substr(bands_at(bright)), dim.substr(bands_at(dim)));
  EXPECT_NE(bright.substr(0, bands_at(bright)), dim.substr(0, bands_at(dim)));
  // Every register defined is one the picture uses: all 256 here.
  EXPECT_EQ(std::ranges::count(bright.substr(0, bands_at(bright)), '#'), 256);
}

TEST(ImageEncoderTest, SixelPercentagesSpanTheDacExactly) {
  EXPECT_EQ(host::terminal::SixelPercent(0), 0);
  EXPECT_EQ(host::terminal::SixelPercent(63), 100);
  // No two DAC values share a percentage, and each is within rounding of its 8-bit value.
  for (int v = 0; v < 64; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    if (v > 0) {
      EXPECT_GT(host::terminal::SixelPercent(value), host::terminal::SixelPercent(value - 1));
    }
    EXPECT_NEAR(host::terminal::SixelPercent(value) * 255 / 100.0, pc::DacTo8Bit(value), 1.3);
  }
}

TEST(ImageEncoderTest, KittyReplacesOneImageInChunksAndDeletesIt) {
  ImageRenderer renderer(PixelProtocol::kKitty, false);
  std::string out;
  renderer.Draw(TestPicture(), FitOf(640, 480), false, out);
  const auto image = OnlyImage(out, FitOf(640, 480));
  // Transmit and place under fixed ids, no answer, the cursor left alone.
  EXPECT_EQ(image.keys.at("a"), "T");
  EXPECT_EQ(image.keys.at("q"), "2");
  EXPECT_EQ(image.keys.at("C"), "1");
  EXPECT_EQ(image.keys.at("i"), std::to_string(host::terminal::kKittyImageId));
  EXPECT_EQ(image.keys.at("p"), "1");
  EXPECT_EQ(image.keys.count("c"), 0u) << "scaled though the cell size was measured";
  // Chunks of at most 4096 bytes, all but the last saying more follows.
  std::string chunks = image.keys.at("chunks");
  for (std::size_t at = 0; at < chunks.size();) {
    const std::size_t end = std::min(chunks.find(',', at), chunks.size());
    EXPECT_LE(std::stoi(chunks.substr(at, end - at)), 4096);
    at = end + 1;
  }
  EXPECT_EQ(image.keys.at("m"), "0");

  // With a guessed cell size the terminal scales it to the cells.
  std::string guessed;
  renderer.Draw(TestPicture(), FitOf(640, 480), true, guessed);
  const auto scaled = OnlyImage(guessed, FitOf(640, 480));
  EXPECT_EQ(scaled.keys.at("c"), "64");
  EXPECT_EQ(scaled.keys.at("r"), "24");

  std::string remove;
  renderer.AppendRemove(remove);
  const auto removed = terminal_test::FindImages(remove);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].kind, ImageKind::kKittyDelete);
  EXPECT_EQ(removed[0].keys.at("i"), std::to_string(host::terminal::kKittyImageId));
}

TEST(ImageEncoderTest, ItermSizesTheImageAndSaysItsLength) {
  ImageRenderer renderer(PixelProtocol::kIterm2, false);
  for (const bool guessed : {false, true}) {
    std::string out;
    renderer.Draw(TestPicture(), FitOf(640, 480), guessed, out);
    const auto image = terminal_test::Decode(OnlyImage(out, FitOf(640, 480)));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->keys.at("size"), image->keys.at("decoded_size"));
    EXPECT_EQ(image->keys.at("width"), guessed ? "64" : "640px");
    EXPECT_EQ(image->keys.at("height"), guessed ? "24" : "480px");
    EXPECT_EQ(image->keys.at("preserveAspectRatio"), "0");
  }
}

// Inside tmux each sequence goes out wrapped, its Escapes doubled, so tmux
// hands exactly the picture's bytes to the terminal outside.
TEST(ImageEncoderTest, TmuxPassthroughWrapsThePictureWhole) {
  for (const PixelProtocol protocol :
       {PixelProtocol::kSixel, PixelProtocol::kKitty, PixelProtocol::kIterm2}) {
    SCOPED_TRACE(std::string(host::terminal::PixelProtocolName(protocol)));
    ImageRenderer plain(protocol, false);
    ImageRenderer wrapped(protocol, true);
    std::string want;
    std::string got;
    plain.Draw(TestPicture(), FitOf(320, 240), false, want);
    wrapped.Draw(TestPicture(), FitOf(320, 240), false, got);
    const std::size_t move_end = want.find('H') + 1;
    ASSERT_EQ(got.substr(0, move_end), want.substr(0, move_end));
    const std::string prefix = "\x1bPtmux;";
    ASSERT_TRUE(got.substr(move_end).starts_with(prefix));
    ASSERT_TRUE(got.ends_with("\x1b\\"));
    std::string inner = got.substr(move_end + prefix.size());
    inner.resize(inner.size() - 2);
    std::string unwrapped;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      unwrapped += inner[i];
      if (inner[i] == '\x1b') {
        ASSERT_EQ(inner[i + 1], '\x1b') << "a lone Escape at " << i;
        ++i;
      }
    }
    EXPECT_EQ(unwrapped, want.substr(move_end));
  }
}

}  // namespace
