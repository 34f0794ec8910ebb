// The window display over a scripted window: what it does when the program
// ends (the final page held for the person, with the cursor blinking, until
// a key or a close; at once after a key script), when the window is closed
// during the run, and with the PC's bell.
#include "host/window/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "kit/console.h"
#include "pc/bios_video.h"
#include "pc/machine.h"
#include "tests/host/window/scripted_window.h"

namespace {

using host::window::WindowEvent;
using window_test::ScriptedWindow;

constexpr double kCursorPhaseMs = pc::kCursorPhaseFrames * 1e3 / 70.086;

// Runs program on a fresh machine on the window display over a scripted
// window the caller has set up; its status.
int RunOn(std::unique_ptr<ScriptedWindow> window, const pc::Program& program,
          host::KeyScript script = {}) {
  pc::Machine machine;
  const auto display =
      host::window::MakeDisplayOn(std::move(window), "prog", std::move(script), nullptr, false);
  return host::RunOnDisplay(machine, *display, program);
}

// A prompt's worth of text, then the program ends with status 7.
void WriteAndEnd(pc::Machine& machine) {
  kit::Console console(machine);
  console.WriteText("C:\\>");
  machine.Exit(7);
}

void WaitForKeys(pc::Machine& machine) {
  kit::Console console(machine);
  while (true) console.GetKey();
}

TEST(WindowDisplay, TheFinalPageIsHeldUntilAKeyOrAClose) {
  struct Case {
    const char* name;
    WindowEvent event;
  };
  const Case cases[] = {
      {"a key with a word",
       {.kind = WindowEvent::Kind::kPress, .press = {.key = pc::PcKey::kEscape}}},
      {"a character", {.kind = WindowEvent::Kind::kCharacter, .character = 'x'}},
      {"Ctrl-Break", {.kind = WindowEvent::Kind::kCtrlBreak}},
      {"a close", {.kind = WindowEvent::Kind::kClosed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedWindow::Log log;
    auto window = std::make_unique<ScriptedWindow>(log);
    // Uncovered meanwhile: drawn again, and held on.
    window->At(1000, {.kind = WindowEvent::Kind::kRedraw});
    window->At(3000, c.event);
    // Whatever ends the hold, the status is the program's.
    EXPECT_EQ(RunOn(std::move(window), WriteAndEnd), 7);
    EXPECT_EQ(log.titles, std::vector<std::string>{"prog: ended with status 7; a key closes"});
    EXPECT_DOUBLE_EQ(log.end_ms, 3000);
    // The cursor blinks: two pictures, taking turns at its phase.
    std::set<std::vector<std::uint8_t>> pictures;
    int turns = 0;
    for (std::size_t i = 1; i < log.shown.size(); ++i) {
      if (log.shown[i].rgb.empty()) continue;
      pictures.insert(log.shown[i].rgb);
      ++turns;
    }
    EXPECT_EQ(pictures.size(), 2u);
    EXPECT_NEAR(turns, 3000 / kCursorPhaseMs, 2);
    // The display sleeps between turns rather than looking again and again.
    EXPECT_LT(log.waits_ms.size(), static_cast<std::size_t>(turns) * 2 + 4);
    // The redraw came as the picture again, not as a new one.
    EXPECT_TRUE(std::ranges::any_of(log.shown, [](const auto& s) {
      return s.rgb.empty() && s.at_ms >= 1000 && s.at_ms < 1000 + kCursorPhaseMs;
    }));
  }
}

TEST(WindowDisplay, AKeyScriptsRunEndsWithTheProgram) {
  ScriptedWindow::Log log;
  auto window = std::make_unique<ScriptedWindow>(log);
  std::string error;
  const auto script = host::ParseKeyScript("wait:500", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(RunOn(std::move(window), WriteAndEnd, *script), 7);
  EXPECT_TRUE(log.titles.empty());
  EXPECT_LT(log.end_ms, 20);
}

TEST(WindowDisplay, ClosingTheWindowDuringTheRunEndsItWith129) {
  ScriptedWindow::Log log;
  auto window = std::make_unique<ScriptedWindow>(log);
  window->At(1000, {.kind = WindowEvent::Kind::kClosed});
  EXPECT_EQ(RunOn(std::move(window), WaitForKeys), host::kWindowClosed);
  EXPECT_TRUE(log.titles.empty()) << "held after a close";
  EXPECT_NEAR(log.end_ms, 1000, 1);
}

// Three beeps at once and one more while the bell still sounds are one
// tone; one after it has ended is another: the BIOS's bell each time.
TEST(WindowDisplay, TheBellIsTheSpeakersToneOncePerBurst) {
  ScriptedWindow::Log log;
  auto window = std::make_unique<ScriptedWindow>(log);
  const auto beeping = [](pc::Machine& machine) {
    kit::Console console(machine);
    console.WriteText("\a\a\a");
    console.WaitMs(300);
    console.WriteText("\a");
    console.WaitMs(700);
    console.WriteText("\a");
    console.WaitMs(100);
  };
  std::string error;
  const auto script = host::ParseKeyScript("wait:2000", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(RunOn(std::move(window), beeping, *script), 0);
  ASSERT_EQ(log.tones.size(), 2u);
  EXPECT_NEAR(log.tones[0].at_ms, 0, 15);
  EXPECT_NEAR(log.tones[1].at_ms, 1000, 15);
  for (const window_test::Tone& tone : log.tones) {
    EXPECT_NEAR(tone.frequency_hz, 896.5, 0.1);
    EXPECT_EQ(tone.length_us, 484'375);
  }
}

}  // namespace
