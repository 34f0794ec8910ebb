// The palette fader: scaling, the 64 levels of each fade and their timing, and
// the captured palette as the one reference.
#include "show/fader.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/vga.h"
#include "pc/machine.h"

namespace {

using show::Fader;
using show::ScaleComponent;

// A palette whose red, green and blue differ in every entry, and whose
// components together take every value 0-63.
kit::Palette DistinctPalette() {
  // Red is i % 64, green (7i + 13) % 64 and blue (29i + 41) % 64; entry 0 is 0, 13, 41. The reds
  // of entries 0-63 alone already cover every value 0-63.
  kit::Palette palette{};
  for (std::size_t i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<std::uint8_t>(i % 64);
    palette[i * 3 + 1] = static_cast<std::uint8_t>((i * 7 + 13) % 64);
    palette[i * 3 + 2] = static_cast<std::uint8_t>((i * 29 + 41) % 64);
  }
  return palette;
}

// The expected DAC at a level, with truncating integer division: level 40 takes a component of 63
// to 40 and one of 40 to 1600 / 63 = 25.
kit::Palette Scaled(const kit::Palette& palette, int level) {
  kit::Palette out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(level * palette[i] / 63);
  }
  return out;
}

// Writes the 256 entries one at a time from the flat red, green, blue array.
void LoadDac(pc::Machine& machine, const kit::Palette& palette) {
  for (std::size_t i = 0; i < 256; ++i) {
    kit::SetDacEntry(machine, static_cast<std::uint8_t>(i),
                     {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]});
  }
}

kit::Palette Dac(const pc::Machine& machine) {
  return machine.video.DacEntries();
}

// The DAC as each frame edge saw it, in machine time.
struct DacRecorder : pc::Driver {
  // One frame edge: the machine time and a full copy of the DAC at that moment.
  struct Sample {
    pc::Micros at;
    kit::Palette dac;
  };
  // OnFrame records a sample at each frame edge; OnIdle does nothing.
  void OnFrame(pc::Machine& machine) override { samples.push_back({machine.Now(), Dac(machine)}); }
  void OnIdle(pc::Machine&) override {}
  std::vector<Sample> samples;
};

// Members are built in declaration order: the console is built on machine_ and the fader on
// console_, so this order must stay.
class FaderTest : public ::testing::Test {
 protected:
  pc::Machine machine_;
  kit::Console console_{machine_};
  Fader fader_{console_};
};

// Each case is component * level / 63 truncated: 40 * 10 = 400 gives 6, and 32 * 2 = 64 gives 1.
TEST(ScaleComponentTest, TruncatesTowardZero) {
  struct Case {
    int component, level, expected;
  };
  for (const Case c : {Case{63, 32, 32},
                       {40, 10, 6},
                       {1, 62, 0},
                       {63, 63, 63},
                       {62, 1, 0},
                       {63, 1, 1},
                       {32, 2, 1},
                       {0, 63, 0},
                       {63, 0, 0}}) {
    EXPECT_EQ(
        ScaleComponent(static_cast<std::uint8_t>(c.component), static_cast<std::uint8_t>(c.level)),
        c.expected)
        << c.component << " at level " << c.level;
  }
}

// Without this cap, 63 at level 100 would scale to 100, beyond a 6-bit DAC; instead the component
// comes back unchanged.
TEST(ScaleComponentTest, LevelsAboveFullStayAtTheCapturedValue) {
  // Nothing above 63 is ever sent to a 6-bit DAC.
  for (const int level : {64, 100, 255}) {
    EXPECT_EQ(ScaleComponent(63, static_cast<std::uint8_t>(level)), 63);
    EXPECT_EQ(ScaleComponent(40, static_cast<std::uint8_t>(level)), 40);
  }
}

TEST_F(FaderTest, EveryLevelOfEveryComponentReachesTheDac) {
  const kit::Palette palette = DistinctPalette();
  LoadDac(machine_, palette);
  fader_.CapturePalette();
  ASSERT_EQ(fader_.Captured(), palette);
  for (int level = 0; level <= 63; ++level) {
    fader_.SetFadeLevel(static_cast<std::uint8_t>(level));
    const kit::Palette dac = Dac(machine_);
    for (std::size_t i = 0; i < dac.size(); ++i) {
      // Asserts at the first wrong component, so one bad level reports once rather than 768 times.
      ASSERT_EQ(dac[i], level * palette[i] / 63)
          << "level " << level << ", component " << int{palette[i]} << " of entry " << i / 3;
    }
  }
}

// Nothing was captured, so the captured palette is all zero and even full level writes black,
// whatever the DAC held before.
TEST_F(FaderTest, BeforeAnyCaptureEveryLevelIsBlack) {
  LoadDac(machine_, DistinctPalette());
  fader_.SetFadeLevel(63);
  EXPECT_EQ(Dac(machine_), kit::Palette{});
}

// Four fades alternate out and in on the same capture, with delays of 20, 30, 15 and 1 ms.
TEST_F(FaderTest, FadesStepThroughAllLevelsWithTheDelayAfterEach) {
  const kit::Palette palette = DistinctPalette();
  LoadDac(machine_, palette);
  fader_.CapturePalette();
  DacRecorder recorder;
  machine_.AttachDriver(&recorder);

  struct Case {
    bool fade_in;
    int delay_ms;
  };
  for (const Case c : {Case{false, 20}, {true, 30}, {false, 15}, {true, 1}}) {
    SCOPED_TRACE(testing::Message() << (c.fade_in ? "FadeIn(" : "FadeOut(") << c.delay_ms << ")");
    recorder.samples.clear();
    const pc::Micros start = machine_.Now();
    if (c.fade_in) {
      fader_.FadeIn(static_cast<std::uint8_t>(c.delay_ms));
    } else {
      fader_.FadeOut(static_cast<std::uint8_t>(c.delay_ms));
    }
    // 64 levels, each followed by its delay; DAC writes take no machine time.
    EXPECT_EQ(machine_.Now() - start, pc::MillisToMicros(64 * c.delay_ms));
    // Level k holds from k delays after the start to the next; a frame edge
    // falling exactly on a change is left out.
    std::vector<bool> seen(64, false);
    for (const auto& sample : recorder.samples) {
      // Microseconds since the fade began. With a 20 ms delay, a sample at 45000 us is step 2, so
      // a fade out shows level 61. A sample at exactly 40000 us is skipped, since that is where
      // the level changes.
      const std::int64_t since = (sample.at - start).count;
      if (since % (c.delay_ms * 1000) == 0) continue;
      const int step = static_cast<int>(since / (c.delay_ms * 1000));
      const int level = c.fade_in ? step : 63 - step;
      ASSERT_EQ(sample.dac, Scaled(palette, level)) << "at " << since << " us";
      seen[static_cast<std::size_t>(level)] = true;
    }
    if (c.delay_ms >= 15) {  // a frame edge lands inside every level
      EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);
    }
    // A fade out ends all black and a fade in ends on the full captured palette.
    EXPECT_EQ(Dac(machine_), c.fade_in ? palette : kit::Palette{});
    EXPECT_EQ(fader_.Captured(), palette) << "fading never changes the capture";
  }
  machine_.AttachDriver(nullptr);
}

// With a zero delay, a fade takes no machine time on a fresh machine and still ends at black or at
// the full capture.
TEST_F(FaderTest, ADelayOfZeroFadesAtOnce) {
  const kit::Palette palette = DistinctPalette();
  LoadDac(machine_, palette);
  fader_.CapturePalette();
  fader_.FadeOut(0);
  EXPECT_EQ(machine_.Now(), pc::Micros{});
  EXPECT_EQ(Dac(machine_), kit::Palette{});
  fader_.FadeIn(0);
  EXPECT_EQ(machine_.Now(), pc::Micros{});
  EXPECT_EQ(Dac(machine_), palette);
}

// Setting mode 0x03 changes the DAC, as the assert shows, yet a fade still scales the palette
// captured under mode 0x13 and not the DAC's current contents.
TEST_F(FaderTest, AFadeAfterAModeChangeUsesTheLastCapture) {
  const kit::Palette palette = DistinctPalette();
  kit::SetVideoMode(machine_, 0x13);
  LoadDac(machine_, palette);
  fader_.CapturePalette();
  kit::SetVideoMode(machine_, 0x03);
  ASSERT_NE(Dac(machine_), palette);
  fader_.SetFadeLevel(40);
  EXPECT_EQ(Dac(machine_), Scaled(palette, 40));
  fader_.FadeIn(0);
  EXPECT_EQ(Dac(machine_), palette);
}

}  // namespace
