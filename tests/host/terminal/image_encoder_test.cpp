// Pictures of real pixels: each protocol's bytes, read back as a terminal
// would, are the picture as the DAC shows it, scaled to the fitted size; a
// fade level changes only what depends on the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

// The picture a Draw's bytes leave on screen: the one sequence among them
// that draws (kitty may delete before it), played on screen.
std::optional<DecodedImage> ShownBy(terminal_test::PictureScreen& screen, const std::string& out,
                                    const ImageFit& fit) {
  const std::string move = "\x1b[" + std::to_string(fit.top) + ";" + std::to_string(fit.left) + "H";
  EXPECT_TRUE(out.starts_with(move)) << out.substr(0, 20);
  std::optional<DecodedImage> shown;
  int drawing = 0;
  for (const auto& sequence : terminal_test::FindImages(out)) {
    if (sequence.kind != ImageKind::kKittyDelete) ++drawing;
    if (auto image = screen.Show(sequence)) shown = std::move(image);
  }
  EXPECT_EQ(drawing, 1);
  return shown;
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
    terminal_test::PictureScreen screen;
    host::VideoState state = full;
    // The same renderer through a fade and back: only the first level
    // prepares the pixels; kitty places the last one again.
    for (const int level : {63, 40, 1, 0, 63}) {
      SCOPED_TRACE(level);
      state.dac = Faded(full.dac, level);
      std::string out;
      renderer.Draw(state, FitOf(c.width, c.height), false, out);
      const auto image = ShownBy(screen, out, FitOf(c.width, c.height));
      ASSERT_TRUE(image.has_value());
      ASSERT_EQ(image->width, c.width);
      ASSERT_EQ(image->height, c.height);
      EXPECT_EQ(DifferenceFromFrame(*image, host::Rasterise(state), c.tolerance), "");
    }
  }
}

// Where a sixel image's bands begin: after the header and the palette
// ("#n;2;r;g;b" each), at the first colour selector ("#n", no ';' after it).
std::size_t SixelBandsAt(const std::string& s) {
  for (std::size_t at = s.find('#'); at != std::string::npos; at = s.find('#', at + 1)) {
    const std::size_t after = s.find_first_not_of("0123456789", at + 1);
    if (after != std::string::npos && s[after] != ';') return at;
  }
  return std::string::npos;
}

TEST(ImageEncoderTest, SixelPaletteOfDistinctColoursChangesOnlyThePalette) {
  const host::VideoState full = TestPicture();
  host::terminal::SixelEncoder encoder;
  std::vector<std::uint8_t> scaled;
  host::terminal::ScaleIndices(full.shown, 640, 480, scaled);
  encoder.Prepare(scaled, 640, 480);
  // Every component turned over: still 256 colours apart.
  pc::Dac other{};
  for (std::size_t i = 0; i < other.size(); ++i) {
    other[i] = static_cast<std::uint8_t>(63 - full.dac[i]);
  }
  std::string bright;
  std::string changed;
  encoder.Encode(full.dac, {}, bright);
  encoder.Encode(other, {}, changed);
  const std::size_t bands_at = SixelBandsAt(bright);
  ASSERT_NE(bands_at, std::string::npos);
  EXPECT_EQ(bright.substr(bands_at), changed.substr(SixelBandsAt(changed)));
  EXPECT_NE(bright.substr(0, bands_at), changed.substr(0, SixelBandsAt(changed)));
  // Every register defined is one the picture uses: all 256 here.
  EXPECT_EQ(std::ranges::count(bright.substr(0, bands_at), '#'), 256);
}

// At a dim level many indices share a colour: a band draws each colour in
// one register, and the picture is the same in fewer bytes. Through a fade
// and back, each band is sent as kept or encoded again as its colours say.
TEST(ImageEncoderTest, SixelDrawsEachColourOfABandInOneRegister) {
  const host::VideoState full = TestPicture();
  const ImageFit fit = FitOf(640, 480);
  ImageRenderer renderer(PixelProtocol::kSixel, false);
  std::string bright;
  renderer.Draw(full, fit, false, bright);
  for (const int level : {20, 4, 1, 4, 20, 62}) {
    SCOPED_TRACE(level);
    host::VideoState state = full;
    state.dac = Faded(full.dac, level);
    std::string dim;
    renderer.Draw(state, fit, false, dim);
    EXPECT_LT(dim.size(), bright.size());
    const std::string sixel = OnlyImage(dim, fit).bytes;
    const std::size_t bands_at = SixelBandsAt(sixel);
    ASSERT_NE(bands_at, std::string::npos);
    // The registers defined ("#n;2;r;g;b"), and their colours.
    std::map<int, std::string> colour_of;
    const std::string palette = sixel.substr(0, bands_at);
    for (std::size_t at = palette.find('#'); at != std::string::npos;
         at = palette.find('#', at + 1)) {
      const std::size_t semicolon = palette.find(';', at);
      colour_of[std::stoi(palette.substr(at + 1, semicolon - at - 1))] =
          palette.substr(semicolon, palette.find('#', at + 1) - semicolon);
    }
    // Each band's selectors ("#n") name registers defined, no colour twice.
    std::set<std::string> band_colours;
    const std::string bands = sixel.substr(bands_at);
    for (std::size_t at = 0; at < bands.size(); ++at) {
      if (bands[at] == '-') band_colours.clear();
      if (bands[at] != '#') continue;
      const std::size_t end = bands.find_first_not_of("0123456789", at + 1);
      const int reg = std::stoi(bands.substr(at + 1, end - at - 1));
      ASSERT_TRUE(colour_of.contains(reg)) << "#" << reg << " is not defined";
      EXPECT_TRUE(band_colours.insert(colour_of[reg]).second)
          << "#" << reg << " repeats a colour in its band";
    }
    const auto image = terminal_test::Decode(OnlyImage(dim, fit));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(DifferenceFromFrame(*image, host::Rasterise(state), 2), "");
  }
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

TEST(ImageEncoderTest, KittySendsAPngInChunksPlacesItAgainAndDeletesIt) {
  ImageRenderer renderer(PixelProtocol::kKitty, false);
  std::string out;
  renderer.Draw(TestPicture(), FitOf(640, 480), false, out);
  const auto image = OnlyImage(out, FitOf(640, 480));
  // Transmit and place under fixed ids, no answer, the cursor left alone.
  EXPECT_EQ(image.keys.at("a"), "T");
  EXPECT_EQ(image.keys.at("f"), "100");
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

  // With a guessed cell size the terminal scales it to the cells: the image
  // kept is placed again so.
  std::string guessed;
  renderer.Draw(TestPicture(), FitOf(640, 480), true, guessed);
  const auto scaled = OnlyImage(guessed, FitOf(640, 480));
  EXPECT_EQ(scaled.kind, ImageKind::kKittyPlace);
  EXPECT_EQ(scaled.keys.at("i"), std::to_string(host::terminal::kKittyImageId));
  EXPECT_EQ(scaled.keys.at("c"), "64");
  EXPECT_EQ(scaled.keys.at("r"), "24");

  std::string remove;
  renderer.AppendRemove(remove);
  const auto removed = terminal_test::FindImages(remove);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].kind, ImageKind::kKittyDelete);
  EXPECT_EQ(removed[0].keys.at("d"), "I") << "the image's data is not freed";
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

// Nothing is sent while the picture looks as it did: the DAC entries it does
// not use, or a level that leaves its colours as they were, change nothing
// on screen. Its pixels, place or colours changing, or the screen cleared
// under it, draw it again.
TEST(ImageEncoderTest, APictureThatLooksTheSameIsNotSentAgain) {
  const host::VideoState full = TestPicture();
  // Index 0 is used; with the pixels below, 200 and up are not.
  host::VideoState start = full;
  for (std::uint8_t& pixel : start.shown) pixel = static_cast<std::uint8_t>(pixel % 200);
  struct Change {
    const char* what;
    std::function<void(host::VideoState&, ImageFit&, ImageRenderer&)> apply;
    bool drawn;
  };
  const Change changes[] = {
      {"nothing", [](host::VideoState&, ImageFit&, ImageRenderer&) {}, false},
      {"an entry not used",
       [](host::VideoState& s, ImageFit&, ImageRenderer&) { s.dac[3 * 230 + 1] ^= 1; }, false},
      {"an entry used", [](host::VideoState& s, ImageFit&, ImageRenderer&) { s.dac[3 * 7] ^= 1; },
       true},
      {"a pixel", [](host::VideoState& s, ImageFit&, ImageRenderer&) { s.shown[1234] ^= 1; }, true},
      {"a pixel to another index of its colour",
       [](host::VideoState& s, ImageFit&, ImageRenderer&) {
         const std::size_t was = s.shown[1234] * std::size_t{3};
         std::copy_n(s.dac.begin() + static_cast<std::ptrdiff_t>(was), 3, s.dac.begin() + 3 * 250);
         s.shown[1234] = 250;
       },
       false},
      {"the place", [](host::VideoState&, ImageFit& f, ImageRenderer&) { f.left += 1; }, true},
      {"the screen cleared", [](host::VideoState&, ImageFit&, ImageRenderer& r) { r.Forget(); },
       true},
  };
  for (const PixelProtocol protocol :
       {PixelProtocol::kSixel, PixelProtocol::kKitty, PixelProtocol::kIterm2}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(host::terminal::PixelProtocolName(protocol)) + ", " + change.what);
      ImageRenderer renderer(protocol, false);
      host::VideoState state = start;
      ImageFit fit = FitOf(320, 240);
      std::string out;
      renderer.Draw(state, fit, false, out);
      ASSERT_FALSE(out.empty());
      change.apply(state, fit, renderer);
      out.clear();
      renderer.Draw(state, fit, false, out);
      EXPECT_EQ(!out.empty(), change.drawn);
    }
  }
  // Black at every level of a fade is one picture.
  ImageRenderer renderer(PixelProtocol::kKitty, false);
  host::VideoState black = full;
  std::ranges::fill(black.shown, 0);
  black.dac[0] = black.dac[1] = black.dac[2] = 0;
  int drawn = 0;
  for (int level = 63; level >= 0; --level) {
    host::VideoState state = black;
    state.dac = Faded(black.dac, level);
    std::string out;
    renderer.Draw(state, FitOf(320, 240), false, out);
    drawn += out.empty() ? 0 : 1;
  }
  EXPECT_EQ(drawn, 1);
}

// Every DAC entry moved on by step entries: a look of its own for each step.
pc::Dac Rotated(const pc::Dac& dac, int step) {
  pc::Dac rotated{};
  for (std::size_t i = 0; i < dac.size(); ++i) {
    rotated[i] = dac[(i + static_cast<std::size_t>(step) * 3) % dac.size()];
  }
  return rotated;
}

// Kitty keeps each look of the picture under an id of its own and places a
// look shown before again instead of sending it, within its bounds: going
// back over a fade sends nothing while all of it fits, and where it does not
// the looks deleted first are the least recently shown, never one placed
// later, and every picture is still the right one.
TEST(ImageEncoderTest, KittyPlacesLooksShownBeforeWithinItsBounds) {
  struct Case {
    int width, height;
    int looks;
    int sent_back;  // of the looks - 1 shown again on the way back
  };
  const std::size_t big_bytes = std::size_t{1280} * 960 * 4;
  const int big_kept = static_cast<int>(host::terminal::kKittyKeptBytes / big_bytes);
  const int many = static_cast<int>(host::terminal::kKittyKeptImages) + 6;
  const Case cases[] = {
      {320, 240, 64, 0},
      // More looks than the terminal keeps, then looks too large for all of them.
      {320, 240, many, many - static_cast<int>(host::terminal::kKittyKeptImages)},
      {1280, 960, 24, 24 - big_kept},
  };
  const host::VideoState full = TestPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                 std::to_string(c.looks) + " looks");
    ImageRenderer renderer(PixelProtocol::kKitty, false);
    terminal_test::PictureScreen screen;
    const ImageFit fit = FitOf(c.width, c.height);
    int sent = 0;
    int placed = 0;
    std::vector<int> order;
    for (int look = 0; look < c.looks; ++look) order.push_back(look);
    for (int look = c.looks - 2; look >= 0; --look) order.push_back(look);
    for (const int look : order) {
      SCOPED_TRACE(look);
      host::VideoState state = full;
      state.dac = Rotated(full.dac, look);
      std::string out;
      renderer.Draw(state, fit, false, out);
      for (const auto& sequence : terminal_test::FindImages(out)) {
        sent += sequence.kind == ImageKind::kKitty ? 1 : 0;
        placed += sequence.kind == ImageKind::kKittyPlace ? 1 : 0;
      }
      const auto image = ShownBy(screen, out, fit);
      ASSERT_TRUE(image.has_value()) << "placed an image the terminal no longer keeps";
      EXPECT_EQ(DifferenceFromFrame(*image, host::Rasterise(state), 0), "");
      EXPECT_LE(screen.KeptImages(), host::terminal::kKittyKeptImages);
      EXPECT_LE(screen.KeptBytes(), host::terminal::kKittyKeptBytes);
    }
    EXPECT_EQ(sent, c.looks + c.sent_back);
    EXPECT_EQ(placed, c.looks - 1 - c.sent_back);
    std::string remove;
    renderer.AppendRemove(remove);
    for (const auto& sequence : terminal_test::FindImages(remove)) screen.Show(sequence);
    EXPECT_EQ(screen.KeptImages(), 0u);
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
