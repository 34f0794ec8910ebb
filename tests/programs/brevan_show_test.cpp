// brevan from start to exit on the headless display, in machine time: the
// fades, when the picture is drawn, when the key is read, the end state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/video_state.h"
#include "kit/vga.h"
#include "pc/run.h"
#include "show/assets.h"
#include "show/show.h"
#include "tests/support/program_run.h"

namespace {

using pc::Micros;
using pc::MillisToMicros;

kit::Palette Scaled(const kit::Palette& palette, int level) {
  kit::Palette out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(level * palette[i] / 63);
  }
  return out;
}

bool ShowsPicture(const pc::Machine& machine) {
  return std::ranges::equal(machine.video.PixelMemory(), show::Picture);
}
bool ShowsBlankPixels(const pc::Machine& machine) {
  return std::ranges::all_of(machine.video.PixelMemory(), [](std::uint8_t p) { return p == 0; });
}

// The key script drives the run as on the headless display; each frame edge
// is recorded on the way.
class ShowRecorder : public pc::Driver {
 public:
  struct Frame {
    Micros at;
    pc::VideoMode mode;
    kit::Palette dac;
    bool picture;
    bool blank;
  };

  explicit ShowRecorder(host::KeyScript script) : display_(std::move(script)) {}
  void OnFrame(pc::Machine& machine) override {
    frames.push_back({machine.Now(), machine.video.Mode(), machine.video.DacEntries(),
                      ShowsPicture(machine), ShowsBlankPixels(machine)});
    display_.OnFrame(machine);
  }
  void OnIdle(pc::Machine& machine) override { display_.OnIdle(machine); }

  std::vector<Frame> frames;

 private:
  host::HeadlessDisplay display_;
};

struct RecordedRun {
  int exit_code = 0;
  Micros ended;
  std::vector<ShowRecorder::Frame> frames;
};

RecordedRun Record(std::string_view keys) {
  std::string error;
  const auto script = host::ParseKeyScript(keys, error);
  EXPECT_TRUE(script.has_value()) << error;
  ShowRecorder recorder(script.value_or(host::KeyScript{}));
  pc::Machine machine;
  machine.AttachDriver(&recorder);
  RecordedRun run;
  run.exit_code = pc::Run(machine, show::RunShow);
  machine.AttachDriver(nullptr);
  run.ended = machine.Now();
  run.frames = std::move(recorder.frames);
  return run;
}

// Machine time of each step with the PC's exact delays: the first fade-out
// from 0, the picture copied at its end, 50 ms unseen, the fade-in, the key.
constexpr Micros kPictureDrawn = MillisToMicros(64 * 20);
constexpr Micros kFadeInStart = kPictureDrawn + MillisToMicros(50);
constexpr Micros kFadeInEnd = kFadeInStart + MillisToMicros(64 * 30);
constexpr Micros kSinkLength = MillisToMicros(64 * 20);
constexpr Micros kTextFadeLength = MillisToMicros(64 * 1);
// Reading the key costs a few polls: a frame this close after a level change
// may show either level, so it is left out.
constexpr Micros kPollSlack{10};

struct Expected {
  pc::VideoMode mode = pc::VideoMode::kGraphics320x200;
  int level = 63;
  bool known = true;
};

// What the DAC shows at t when the key is read at key_read.
Expected ExpectedAt(Micros t, Micros key_read) {
  auto level_in = [&](Micros start, int delay_ms, bool rising, Expected e) {
    const Micros since = t - start;
    if (since.count % (delay_ms * 1000) < kPollSlack.count) e.known = false;
    const int step = static_cast<int>(since.count / (delay_ms * 1000));
    e.level = rising ? step : 63 - step;
    return e;
  };
  if (t < kPictureDrawn) return level_in({}, 20, false, {});
  if (t < kFadeInStart) return {pc::VideoMode::kGraphics320x200, 0};
  if (t < kFadeInEnd) return level_in(kFadeInStart, 30, true, {});
  if (t < key_read) return {pc::VideoMode::kGraphics320x200, 63};
  if (t < key_read + kSinkLength) return level_in(key_read, 20, false, {});
  const Expected text{pc::VideoMode::kText80x25, 0};
  if (t < key_read + kSinkLength + kTextFadeLength) {
    return level_in(key_read + kSinkLength, 1, true, text);
  }
  return {pc::VideoMode::kText80x25, 0, false};
}

TEST(BrevanShowTest, FadesKeepTheirTimeWhenTheKeyComes) {
  struct Case {
    const char* keys;
    Micros key_read;  // the key is read once the fade-in has ended, never before
  };
  for (const Case c : {Case{"wait:4000 Enter", MillisToMicros(4000)},
                       {"Space", kFadeInEnd},            // typed in the first fade-out
                       {"wait:1200 x", kFadeInEnd},      // typed while drawn unseen
                       {"wait:2000 Up", kFadeInEnd}}) {  // typed in the fade-in
    SCOPED_TRACE(c.keys);
    const RecordedRun run = Record(c.keys);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_GT(run.frames.size(), 300u);
    for (const auto& frame : run.frames) {
      const Expected expected = ExpectedAt(frame.at, c.key_read);
      if (!expected.known) continue;
      ASSERT_EQ(frame.mode, expected.mode) << "at " << frame.at.count << " us";
      ASSERT_EQ(frame.dac, Scaled(show::PicturePalette, expected.level))
          << "at " << frame.at.count << " us, level " << expected.level;
      if (frame.mode == pc::VideoMode::kGraphics320x200) {
        // Drawn once, while every colour is black.
        ASSERT_EQ(frame.picture, frame.at > kPictureDrawn) << "at " << frame.at.count << " us";
        ASSERT_EQ(frame.blank, frame.at < kPictureDrawn) << "at " << frame.at.count << " us";
      }
    }
    const Micros end = c.key_read + kSinkLength + kTextFadeLength;
    EXPECT_GE(run.ended, end);
    EXPECT_LT(run.ended, end + kPollSlack);
  }
}

// A start the fresh machine does not give: colours whose red, green and blue
// differ, and a blinking attribute under the cursor.
kit::Palette StartColours() {
  kit::Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = static_cast<std::uint8_t>((i * 37 + 5) % 64);
  }
  return palette;
}
constexpr kit::Attribute kStartAttribute = 0x9E;

void ShowFromOddStart(pc::Machine& machine) {
  const kit::Palette colours = StartColours();
  for (std::size_t i = 0; i < 256; ++i) {
    kit::SetDacEntry(machine, static_cast<std::uint8_t>(i),
                     {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]});
  }
  kit::TextMemory(machine)[1] = kStartAttribute;
  show::RunShow(machine);
}

TEST(BrevanShowTest, LeavesTheEndScreenInTheStartColours) {
  const auto run = testing_support::RunHeadless(ShowFromOddStart, "wait:4000 Enter");
  EXPECT_EQ(run.exit_code, 0);
  const pc::Machine& machine = *run.machine;
  EXPECT_EQ(machine.video.Mode(), pc::VideoMode::kText80x25);
  EXPECT_EQ(machine.video.DacEntries(), StartColours());
  // Every cell the end screen does not write is a blank in 1Eh: the start
  // attribute without its blink bit.
  EXPECT_EQ(testing_support::PageText(machine) + testing_support::PageAttributes(machine),
            testing_support::ReadFile(KB_SOURCE_DIR "/tests/programs/brevan_end_screen.expected"));
  EXPECT_EQ(machine.bios_video.CursorColumn(), 0);
  EXPECT_EQ(machine.bios_video.CursorRow(), 22);
  EXPECT_EQ(machine.video.CursorLocation(), 22 * 80);
  EXPECT_TRUE(machine.keyboard.Empty());
}

// The frame log's last line is the state left; its first picture is black.
TEST(BrevanShowTest, FrameLogShowsThePictureDrawnInTheDark) {
  const auto run = testing_support::RunHeadless(show::RunShow, "wait:4000 Enter");
  ASSERT_EQ(run.exit_code, 0);
  char picture_hash[17];
  char black_hash[17];
  std::snprintf(picture_hash, sizeof picture_hash, "%016llx",
                static_cast<unsigned long long>(host::Fnv1a64(show::Picture)));
  std::snprintf(black_hash, sizeof black_hash, "%016llx",
                static_cast<unsigned long long>(host::Fnv1a64(kit::Palette{})));
  std::istringstream lines(run.frames);
  std::string line;
  std::string last;
  bool picture_seen = false;
  while (std::getline(lines, line)) {
    if (!picture_seen && line.find(picture_hash) != std::string::npos) {
      picture_seen = true;
      EXPECT_NE(line.find(std::string("\"dac\": \"") + black_hash), std::string::npos) << line;
    }
    last = line;
  }
  EXPECT_TRUE(picture_seen);
  // 4000 ms to the key, 1280 ms of fade-out, 64 ms of fade-in in text mode.
  EXPECT_EQ(last.rfind("{\"t\": 5344, \"mode\": 3, \"start\": 0, \"cursor\": [1, 23, true]", 0), 0u)
      << last;
}

TEST(BrevanShowTest, AnExtendedKeyEndsTheShowAndLaterKeysReachThePrompt) {
  // Up is read as its first code 0; its scan code stays with the console.
  const auto run = testing_support::RunHeadless(show::RunShow, "wait:4000 Up a b");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->video.Mode(), pc::VideoMode::kText80x25);
  auto& keyboard = run.machine->keyboard;
  ASSERT_EQ(keyboard.Size(), 2u);
  EXPECT_EQ(keyboard.Pop(), pc::key_word::ForCharacter('a'));
  EXPECT_EQ(keyboard.Pop(), pc::key_word::ForCharacter('b'));
}

// Keys only the enhanced keyboard has never reach the show: the BIOS's old
// read functions drop them, and the picture waits on for a key.
TEST(BrevanShowTest, KeysOnlyTheEnhancedKeyboardHasDoNotEndThePicture) {
  const auto alt_bracket_first = [](pc::Machine& pc) {
    pc.TypeKey(0x1B00);  // Alt+]
    show::RunShow(pc);
  };
  const std::pair<pc::Program, const char*> runs[] = {
      {show::RunShow, "F11 wait:6000"},
      {show::RunShow, "wait:4000 F12 wait:2000"},
      {alt_bracket_first, "wait:6000"},
  };
  for (const auto& [program, keys] : runs) {
    SCOPED_TRACE(keys);
    const auto run = testing_support::RunHeadless(program, keys);
    EXPECT_EQ(run.exit_code, host::kScriptRanOut);
    const pc::Machine& pc = *run.machine;
    EXPECT_EQ(pc.video.Mode(), pc::VideoMode::kGraphics320x200);
    EXPECT_TRUE(ShowsPicture(pc));
    EXPECT_EQ(pc.video.DacEntries(), show::PicturePalette);
  }
}

TEST(BrevanShowTest, CtrlBreakEndsAfterTheFadeInWithThePictureUp) {
  struct Case {
    const char* keys;
    int typed_ms;
  };
  for (const Case c : {Case{"Ctrl-Break", 0},           // first fade-out
                       {"wait:1200 Ctrl-Break", 1200},  // picture drawn unseen
                       {"wait:2000 Ctrl-Break", 2000},  // fade-in
                       {"wait:4000 Ctrl-Break", 4000},  // waiting for the key
                       {"Space Ctrl-Break", 100}}) {    // behind an ordinary key
    SCOPED_TRACE(c.keys);
    const auto run = testing_support::RunHeadless(show::RunShow, c.keys);
    EXPECT_EQ(run.exit_code, 255);
    const pc::Machine& machine = *run.machine;
    EXPECT_EQ(machine.video.Mode(), pc::VideoMode::kGraphics320x200);
    EXPECT_TRUE(ShowsPicture(machine));
    EXPECT_EQ(machine.video.DacEntries(), show::PicturePalette);
    // The fades before the key wait run to their end; the break is seen
    // after the one key read.
    const Micros typed = MillisToMicros(c.typed_ms);
    EXPECT_GE(machine.Now(), std::max(kFadeInEnd, typed));
    EXPECT_LT(machine.Now(), std::max(kFadeInEnd, typed) + kPollSlack);
    EXPECT_TRUE(machine.keyboard.Empty());
  }
}

}  // namespace
