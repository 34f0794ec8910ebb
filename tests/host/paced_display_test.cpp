// The paced core on its own, under a display that only records: its wall
// moves only while the display waits, so every wait and every presented frame
// is exact. What each real-time display gets from the core without writing it.
#include "host/paced_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "host/display.h"
#include "kit/console.h"
#include "pc/machine.h"

namespace {

struct Wait {
  std::int64_t from_us = 0;
  int timeout_ms = 0;
};

struct Presented {
  std::int64_t wall_us = 0;
  pc::Micros frame_time{};
  std::uint8_t first_character = 0;
};

class RecordingDisplay : public host::PacedDisplay {
 public:
  explicit RecordingDisplay(std::int64_t idle_phase_frames, int due_every_ms = 0)
      : PacedDisplay({}, nullptr, idle_phase_frames,
                     [this] { return std::chrono::steady_clock::time_point{} + wall_; }),
        due_every_ms_(due_every_ms) {}

  // A key typed when the wall reaches at_ms.
  void TypeAt(int at_ms, std::uint16_t word) { keys_[at_ms * std::int64_t{1000}] = word; }
  // Host time spent outside a wait, as a long DOS call spends it.
  void Advance(std::chrono::microseconds span) { wall_ += span; }

  std::vector<Wait> waits;
  std::vector<Presented> presented;
  std::vector<std::int64_t> rings_us;  // the wall at each ring of the bell

 protected:
  void WaitForInput(pc::Machine& machine, int timeout_ms) override {
    waits.push_back({wall_.count(), timeout_ms});
    const std::int64_t until = wall_.count() + timeout_ms * std::int64_t{1000};
    const auto key = keys_.begin();
    if (key != keys_.end() && key->first <= until) {
      wall_ = std::max(wall_, std::chrono::microseconds(key->first));
      machine.TypeKey(key->second);
      keys_.erase(key);
      return;
    }
    wall_ = std::chrono::microseconds(until);
  }

  void Present() override {
    presented.push_back(
        {wall_.count(), frame_.time, frame_.shown.empty() ? std::uint8_t{0} : frame_.shown[0]});
  }

  void Ring() override { rings_us.push_back(wall_.count()); }

  int ActOnDue(pc::Machine& machine) override {
    (void)machine;
    if (due_every_ms_ == 0) return kNothingDue;
    const std::int64_t period_us = due_every_ms_ * std::int64_t{1000};
    return static_cast<int>((period_us - wall_.count() % period_us + 999) / 1000);
  }

 private:
  std::chrono::microseconds wall_{0};
  std::map<std::int64_t, std::uint16_t> keys_;
  int due_every_ms_;
};

// Waits for keys and writes each one's character at the page's top-left,
// until Escape.
void EchoUntilEscape(pc::Machine& machine) {
  kit::Console console(machine);
  while (true) {
    while (!console.KeyWaiting()) {
    }
    const std::uint8_t key = console.GetKey();
    if (key == 27) return;
    machine.video.TextMemory()[0] = key;
  }
}

TEST(PacedDisplay, FramesArePresentedAsTheWallReachesThemNeverBefore) {
  RecordingDisplay display(pc::kBlinkPhaseFrames);
  pc::Machine machine;
  host::RunOnDisplay(machine, display, [](pc::Machine& m) { kit::Console(m).WaitMs(1000); });
  // 70 frame edges in a second, each presented once the wall had reached it.
  EXPECT_EQ(display.presented.size(), 70u);
  for (const Presented& p : display.presented) {
    EXPECT_GE(p.wall_us, p.frame_time.count);
    EXPECT_LT(p.wall_us - p.frame_time.count, 1000) << "a frame presented late";
  }
}

TEST(PacedDisplay, AWaitingProgramSleepsFromPhaseTurnToPhaseTurn) {
  for (const std::int64_t phase : {pc::kBlinkPhaseFrames, pc::kCursorPhaseFrames}) {
    SCOPED_TRACE(phase);
    RecordingDisplay display(phase);
    display.TypeAt(3000, 0x011B);
    pc::Machine machine;
    host::RunOnDisplay(machine, display, EchoUntilEscape);
    // Each idle wait ends at a phase turn (rounded up to the millisecond),
    // or at the key.
    int idle_waits = 0;
    for (const Wait& wait : display.waits) {
      const std::int64_t end_us = wait.from_us + wait.timeout_ms * std::int64_t{1000};
      if (wait.timeout_ms == 0 || end_us >= 3'000'000) continue;
      const std::int64_t frame = pc::FrameAt(pc::Micros{end_us});
      EXPECT_EQ(frame % phase, 0) << "a wait to frame " << frame;
      EXPECT_LT(end_us - pc::FrameStart(frame).count, 1000);
      ++idle_waits;
    }
    // Three seconds are 210 frames: one sleep per phase, not one per frame.
    EXPECT_NEAR(idle_waits, static_cast<int>(210 / phase), 1);
  }
}

TEST(PacedDisplay, AKeysEffectIsPresentedBeforeTheNextWait) {
  RecordingDisplay display(pc::kBlinkPhaseFrames);
  display.TypeAt(500, 'k');
  display.TypeAt(1500, 0x011B);
  pc::Machine machine;
  host::RunOnDisplay(machine, display, EchoUntilEscape);
  const auto shown = std::ranges::find_if(
      display.presented, [](const Presented& p) { return p.first_character == 'k'; });
  ASSERT_NE(shown, display.presented.end());
  EXPECT_EQ(shown->wall_us, 500'000) << "the key's effect waited for a frame edge";
}

TEST(PacedDisplay, ADisplaysOwnDueMomentsCutItsWaitsShort) {
  RecordingDisplay display(pc::kBlinkPhaseFrames, 5);
  display.TypeAt(1000, 0x011B);
  pc::Machine machine;
  host::RunOnDisplay(machine, display, EchoUntilEscape);
  for (const Wait& wait : display.waits) EXPECT_LE(wait.timeout_ms, 5);
}

TEST(PacedDisplay, ALongDosCallLooksAtInputEveryTenMilliseconds) {
  RecordingDisplay display(pc::kBlinkPhaseFrames);
  pc::Machine machine;
  std::size_t looks = 0;
  host::RunOnDisplay(machine, display, [&](pc::Machine& m) {
    const std::size_t before = display.waits.size();
    // 100 steps of a call of 1 ms each: machine time stands still meanwhile.
    for (int step = 0; step < 100; ++step) {
      display.Advance(std::chrono::milliseconds(1));
      display.OnLongCall(m);
    }
    looks = display.waits.size() - before;
  });
  EXPECT_EQ(looks, 10u);
  EXPECT_EQ(display.presented.size(), 10u) << "the screen is drawn at each look";
}

// Beeps while the PC's bell still sounds (31/64 s) are one burst, rung once,
// at the frame that holds them, the final one included; a program waiting
// for a key is heard at once.
TEST(PacedDisplay, BeepsRingTheBellOncePerBurst) {
  struct Case {
    const char* name;
    std::vector<int> beeps_ms;  // the program beeps at these times, then ends
    std::vector<int> rings_ms;
  };
  const Case cases[] = {
      {"three at once", {0, 0, 0}, {0}},
      {"one while the bell sounds", {0, 300}, {0}},
      {"one after it ended", {0, 300, 600}, {0, 600}},
      {"one as the program ends", {1000}, {1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDisplay display(pc::kBlinkPhaseFrames);
    pc::Machine machine;
    host::RunOnDisplay(machine, display, [&c](pc::Machine& m) {
      kit::Console console(m);
      int now_ms = 0;
      for (const int at_ms : c.beeps_ms) {
        console.WaitMs(static_cast<std::uint16_t>(at_ms - now_ms));
        now_ms = at_ms;
        console.WriteText("\a");
      }
    });
    ASSERT_EQ(display.rings_us.size(), c.rings_ms.size());
    for (std::size_t i = 0; i < c.rings_ms.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(display.rings_us[i]), c.rings_ms[i] * 1000.0, 15'000);
    }
  }
}

}  // namespace
