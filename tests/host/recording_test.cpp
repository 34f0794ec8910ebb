// Recordings read back frame by frame (tests/host/apng_reader, over zlib):
// each frame is the .png snapshot of its moment on the 4:3 canvas, delays
// follow machine time, a still page loops its blink, and a recording that
// cannot be written ends the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/headless.h"
#include "host/record_canvas.h"
#include "kit/console.h"
#include "kit/vga.h"
#include "tests/host/apng_reader.h"
#include "tests/host/png_reader.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::Apng;
using testing_support::ApngFrame;
using testing_support::ReadApng;
using testing_support::ReadPng;
using testing_support::RunHeadless;
using testing_support::TempDir;

constexpr std::uint16_t kHiddenCursor = 0x2000;
constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 540;

Apng MustRead(const std::filesystem::path& path,
              testing_support::ApngDetail detail = testing_support::ApngDetail::kPictures) {
  std::string error;
  auto apng = ReadApng(path, error, detail);
  EXPECT_TRUE(apng) << path << ": " << error;
  return apng.value_or(Apng{});
}

// A snapshot as the canvas shows it: each canvas dot the snapshot's dot under
// its centre (720x400 text: dot for dot across; 320x200: 2-3 dots a pixel).
std::vector<std::uint8_t> OnCanvas(const std::filesystem::path& snapshot) {
  const auto image = ReadPng(snapshot);
  EXPECT_TRUE(image) << snapshot;
  if (!image) return {};
  std::vector<std::uint8_t> canvas(std::size_t{kCanvasWidth} * kCanvasHeight * 3);
  for (int y = 0; y < kCanvasHeight; ++y) {
    const int from_y = (2 * y + 1) * image->height / (2 * kCanvasHeight);
    for (int x = 0; x < kCanvasWidth; ++x) {
      const int from_x = (2 * x + 1) * image->width / (2 * kCanvasWidth);
      for (int c = 0; c < 3; ++c) {
        canvas[(static_cast<std::size_t>(y) * kCanvasWidth + x) * 3 + c] =
            image->rgb[(static_cast<std::size_t>(from_y) * image->width + from_x) * 3 + c];
      }
    }
  }
  return canvas;
}

// Where each frame starts, in ms from the recording's start.
std::vector<std::int64_t> FrameStarts(const Apng& apng) {
  std::vector<std::int64_t> starts;
  std::int64_t at = 0;
  for (const ApngFrame& frame : apng.frames) {
    starts.push_back(at);
    at += frame.delay_ms;
  }
  return starts;
}

// The frame shown ms after the recording's start.
const ApngFrame* FrameAt(const Apng& apng, std::int64_t ms) {
  std::int64_t at = 0;
  for (const ApngFrame& frame : apng.frames) {
    if (ms >= at && ms < at + frame.delay_ms) return &frame;
    at += frame.delay_ms;
  }
  return nullptr;
}

// Text that changes every 100 ms: words in new colours, then a scroll by
// the display start. The cursor is hidden, so only the program changes it.
void ChangingText(pc::Machine& m) {
  kit::Console console(m);
  console.InitConsole();
  kit::SetCursorShape(m, kHiddenCursor);
  for (int step = 0; step < 6; ++step) {
    console.SetForeground(static_cast<std::uint8_t>(9 + step));
    console.SetBackground(static_cast<std::uint8_t>(step % 8));
    console.MoveCursor(1 + step * 11, 2 + step * 3);
    console.WriteText("step");
    if (step == 4) kit::SetDisplayStart(m, 81);
    console.WaitMs(100);
  }
}

// Text, then mode 13h fading through 256 colours whose components all
// differ (far more colours than a palette holds), then text again.
void TextAroundFadingGraphics(pc::Machine& m) {
  kit::Console console(m);
  console.InitConsole();
  kit::SetCursorShape(m, kHiddenCursor);
  console.WriteText("before the picture");
  console.WaitMs(100);
  kit::SetVideoMode(m, 0x13);
  auto pixels = kit::PixelMemory(m);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<std::uint8_t>(x / 2 + y);
  }
  for (int level = 63; level >= 60; --level) {
    kit::Palette palette{};
    for (int i = 0; i < 256; ++i) {
      const int rgb[] = {i & 63, 16 * (i >> 6) + 5, 63 - (i & 63)};
      for (int c = 0; c < 3; ++c)
        palette[i * 3 + c] = static_cast<std::uint8_t>(rgb[c] * level / 63);
    }
    kit::WriteDac(m, palette);
    console.WaitMs(100);
  }
  kit::SetVideoMode(m, 0x03);
  kit::SetCursorShape(m, kHiddenCursor);
  console.WriteText("after the picture");
  console.WaitMs(200);
}

// Each frame is the snapshot of its moment, the first is also the image a
// viewer without animation shows, and the delays add up to the time from
// rec: to rec:stop. Text alone fits a palette of 16; the fade does not.
TEST(Recording, FramesAreTheSnapshotsOfTheirMoments) {
  struct Case {
    const char* name;
    void (*program)(pc::Machine&);
    int colour_type;
    int bit_depth;
  };
  const Case cases[] = {
      {"text", ChangingText, 3, 4},
      {"text, mode 13h fading, text", TextAroundFadingGraphics, 2, 8},
  };
  // Between the program's changes, away from the frame edges they show at.
  const std::int64_t snap_ms[] = {50, 150, 250, 350, 450, 550};
  constexpr std::int64_t kStopMs = 650;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto recording = dir.path() / "run.png";
    std::string keys = "rec:" + recording.string();
    std::int64_t at = 0;
    for (std::size_t i = 0; i < std::size(snap_ms); ++i) {
      keys += " wait:" + std::to_string(snap_ms[i] - at) +
              " snap:" + (dir.path() / ("at" + std::to_string(i) + ".png")).string();
      at = snap_ms[i];
    }
    keys += " wait:" + std::to_string(kStopMs - at) + " rec:stop";
    const auto run = RunHeadless(c.program, keys);
    ASSERT_EQ(run.exit_code, 0) << run.problem;

    const Apng apng = MustRead(recording);
    ASSERT_FALSE(apng.frames.empty());
    EXPECT_EQ(apng.width, kCanvasWidth);
    EXPECT_EQ(apng.height, kCanvasHeight);
    EXPECT_EQ(apng.colour_type, c.colour_type);
    EXPECT_EQ(apng.bit_depth, c.bit_depth);
    EXPECT_EQ(apng.TotalMs(), kStopMs);
    for (std::size_t i = 0; i < std::size(snap_ms); ++i) {
      const ApngFrame* frame = FrameAt(apng, snap_ms[i]);
      ASSERT_NE(frame, nullptr) << snap_ms[i];
      EXPECT_TRUE(frame->rgb == OnCanvas(dir.path() / ("at" + std::to_string(i) + ".png")))
          << "the frame at " << snap_ms[i] << " ms";
    }
    const auto default_image = ReadPng(recording);
    ASSERT_TRUE(default_image);
    EXPECT_TRUE(default_image->rgb == apng.frames.front().rgb);
  }
}

// A roll of the display start changes the picture at every frame edge for
// 120 frames; 70.086 Hz does not divide milliseconds (a delay of 14 ms each
// would be 32 ms short by the end), yet every frame starts within half a
// millisecond of its edge in machine time.
TEST(Recording, DelaysCarryTheRemainderSoTimeNeverDrifts) {
  TempDir dir;
  const auto recording = dir.path() / "roll.png";
  const auto run = RunHeadless(
      [](pc::Machine& m) {
        kit::Console console(m);
        console.InitConsole();
        kit::SetCursorShape(m, kHiddenCursor);
        auto text = kit::TextMemory(m);
        for (std::size_t cell = 0; cell < 4000; cell += 7) {
          text[cell * 2] = static_cast<std::uint8_t>('A' + cell % 23);
          text[cell * 2 + 1] = static_cast<std::uint8_t>(1 + cell % 7);
        }
        for (std::uint16_t start = 1; start <= 120; ++start) {
          kit::WaitRetrace(m);
          kit::SetDisplayStart(m, start);
        }
        console.WaitMs(50);
      },
      "rec:" + recording.string());
  ASSERT_EQ(run.exit_code, 0) << run.problem;

  // The frame log has a line, stamped in whole ms, for every frame that
  // changed: the same changes the recording has.
  std::vector<std::int64_t> logged_ms;
  std::istringstream lines(run.frames);
  for (std::string line; std::getline(lines, line);)
    logged_ms.push_back(std::stoll(line.substr(6)));
  const Apng apng = MustRead(recording, testing_support::ApngDetail::kTimes);
  const auto starts = FrameStarts(apng);
  ASSERT_EQ(starts.size(), logged_ms.size());
  ASSERT_GE(starts.size(), 120u);
  // The first frame is stamped with the rec: token's moment, 0.
  for (std::size_t i = 1; i < starts.size(); ++i) {
    // The one frame edge within the logged millisecond.
    const pc::Micros edge =
        pc::FrameStart(pc::FrameAt(pc::MillisToMicros(logged_ms[i]) + pc::Micros{999}));
    EXPECT_LE(std::abs(starts[i] * 1000 - edge.count), 500) << "frame " << i;
  }
  EXPECT_EQ(apng.TotalMs(), (run.machine->Now().count + 500) / 1000);
}

// A still page whose only changes are the blink (16 frames on, 16 off) or
// the cursor's (8 and 8): whole cycles record as those phases alone, every
// frame storing just the blinking cells, and the file plays for ever, so it
// loops the blink.
TEST(Recording, AStillPageLoopsItsBlink) {
  struct Case {
    const char* name;
    bool blink;
    int phase_frames;
    int frames;                  // in 64 VGA frames, 913 ms
    host::CanvasRegion changes;  // where the phases differ
  };
  const Case cases[] = {
      // BLINK at column 10, row 5: 9 dots a cell, 21.6 canvas rows a text row.
      {"blinking cells", true, 16, 4, {81, 86, 45, 22}},
      // The cursor after it, at column 15, on scan lines 14-15 of the cell.
      {"the cursor", false, 8, 8, {126, 104, 9, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto recording = dir.path() / "still.png";
    const bool blink = c.blink;
    const auto run = RunHeadless(
        [blink](pc::Machine& m) {
          kit::Console console(m);
          console.InitConsole();
          kit::SetCursorShape(m, blink ? kHiddenCursor : std::uint16_t{0x0607});
          console.MoveCursor(10, 5);
          console.CurrentAttribute = blink ? 0x9E : 0x1E;
          console.WriteText("BLINK");
          while (!console.KeyWaiting()) {
          }
          console.GetKey();
        },
        "rec:" + recording.string() + " wait:913 rec:stop Esc");
    ASSERT_EQ(run.exit_code, 0) << run.problem;

    const Apng apng = MustRead(recording);
    EXPECT_EQ(apng.plays, 0u);
    EXPECT_EQ(apng.colour_type, 3);
    ASSERT_EQ(apng.frames.size(), static_cast<std::size_t>(c.frames));
    const double phase_ms = c.phase_frames * 1e6 / pc::kFramesPerKilosecond;
    for (std::size_t i = 0; i < apng.frames.size(); ++i) {
      const ApngFrame& frame = apng.frames[i];
      EXPECT_LE(std::abs(static_cast<double>(frame.delay_ms) - phase_ms), 1.0) << i;
      EXPECT_TRUE(frame.rgb == apng.frames[i % 2].rgb) << i;
      if (i == 0) continue;
      EXPECT_GE(frame.x, c.changes.x) << i;
      EXPECT_GE(frame.y, c.changes.y) << i;
      EXPECT_LE(frame.x + frame.width, c.changes.x + c.changes.width) << i;
      EXPECT_LE(frame.y + frame.height, c.changes.y + c.changes.height) << i;
    }
    EXPECT_FALSE(apng.frames[0].rgb == apng.frames[1].rgb);
    EXPECT_EQ(apng.TotalMs(), 913);
  }
}

// An fcTL delay is 16 bits, 65.5 s at most: a longer still is held by a
// second frame that changes nothing.
TEST(Recording, AHoldLongerThanADelayIsSplit) {
  TempDir dir;
  const auto recording = dir.path() / "long.png";
  const auto run = RunHeadless(
      [](pc::Machine& m) {
        kit::Console console(m);
        console.InitConsole();
        kit::SetCursorShape(m, kHiddenCursor);
        console.WriteText("still");
        while (!console.KeyWaiting()) {
        }
      },
      "rec:" + recording.string() + " wait:100000 rec:stop Esc");
  ASSERT_EQ(run.exit_code, 0) << run.problem;
  const Apng apng = MustRead(recording);
  ASSERT_EQ(apng.frames.size(), 2u);
  EXPECT_EQ(apng.frames[0].delay_ms, 65535);
  EXPECT_EQ(apng.frames[1].delay_ms, 100000 - 65535);
  EXPECT_EQ(apng.frames[1].width * apng.frames[1].height, 1);
  EXPECT_TRUE(apng.frames[1].rgb == apng.frames[0].rgb);
}

// A recording ends at rec:stop, even one after the program ended, which
// holds the page it left until then; else the run's end ends it.
TEST(Recording, EndsAtRecStopOrWithTheRun) {
  // "first" at 0, "second" at 300 ms; the program ends at 600 ms.
  const auto program = [](pc::Machine& m) {
    kit::Console console(m);
    console.InitConsole();
    kit::SetCursorShape(m, kHiddenCursor);
    console.WriteText("first");
    console.WaitMs(300);
    console.WriteText(" second");
    console.WaitMs(300);
  };
  struct Case {
    const char* name;
    std::string keys;  // R: the recording, S: a snapshot of its last frame
    std::int64_t total_ms;
  };
  const Case cases[] = {
      {"stopped while the program runs", "rec:R wait:100 snap:S wait:100 rec:stop", 200},
      {"stopped after the program ended", "rec:R wait:2000 rec:stop snap:S", 2000},
      {"ended by the run's end", "rec:R wait:5000 snap:S", 600},
      {"started after the program ended", "wait:1000 rec:R wait:500 rec:stop snap:S", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto recording = dir.path() / "r.png";
    const auto snapshot = dir.path() / "s.png";
    std::string keys = c.keys;
    keys.replace(keys.find("rec:R"), 5, "rec:" + recording.string());
    keys.replace(keys.find("snap:S"), 6, "snap:" + snapshot.string());
    const auto run = RunHeadless(program, keys);
    ASSERT_EQ(run.exit_code, 0) << run.problem;
    const Apng apng = MustRead(recording);
    ASSERT_FALSE(apng.frames.empty());
    EXPECT_EQ(apng.TotalMs(), c.total_ms);
    EXPECT_TRUE(apng.frames.back().rgb == OnCanvas(snapshot));
  }
}

// A recording that cannot be written ends the run with 74 and says why,
// whether it cannot be created or a write fails later, and leaves no file.
TEST(Recording, ARecordingThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  const std::string nowhere = (dir.path() / "missing" / "r.png").string();
  const auto program = [](pc::Machine& m) {
    kit::Console console(m);
    console.InitConsole();
    console.WriteText("a page to record");
    console.WaitMs(500);
  };
  struct Case {
    const char* name;
    std::string keys;
    std::string whole_run;  // --record
    std::string says;
    std::int64_t ends_ms;
  };
  const Case cases[] = {
      {"rec: while the program runs", "wait:100 rec:" + nowhere, "",
       "cannot write the recording " + nowhere + ": No such file or directory", 100},
      {"rec: after the program ended", "wait:900 rec:" + nowhere, "",
       "cannot write the recording " + nowhere + ": No such file or directory", 500},
      {"--record", "", nowhere,
       "cannot write the recording " + nowhere + ": No such file or directory", 0},
      // The file's buffer fills only at the end: the run ends as it ends.
      {"a full disk", "", "/dev/full", "cannot write the recording /dev/full: No space left", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    host::HeadlessDisplay display(*host::ParseKeyScript(c.keys, error));
    if (!c.whole_run.empty()) display.RecordWholeRun(c.whole_run);
    pc::Machine machine;
    EXPECT_EQ(host::RunOnDisplay(machine, display, program), host::kCannotWrite);
    EXPECT_TRUE(display.Problem().starts_with(c.says)) << display.Problem();
    EXPECT_EQ(display.Problem().find('\n'), std::string::npos);
    EXPECT_LE(machine.Now(), pc::FrameStart(pc::FrameAt(pc::MillisToMicros(c.ends_ms)) + 1));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
  }
}

}  // namespace
