// The terminal display records through the display's base: a terminal too
// slow for a roll shows a fraction of its frames, yet the recording holds
// every picture the headless display records for the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/terminal/display.h"
#include "kit/console.h"
#include "kit/vga.h"
#include "pc/machine.h"
#include "tests/host/apng_reader.h"
#include "tests/host/terminal/scripted_terminal.h"
#include "tests/support/program_run.h"

namespace {

using terminal_test::ScriptedTerminal;

constexpr double kFrameMs = 1e6 / 70086;

// The page moves a cell at every frame for 60 frames: a picture a frame.
void RollThePage(pc::Machine& m) {
  kit::Console console(m);
  console.InitConsole();
  kit::SetCursorShape(m, 0x2000);  // hidden
  console.SetForeground(14);
  for (int row = 1; row <= 25; row += 3) {
    console.MoveCursor(row, row);
    console.WriteText("rolling");
  }
  for (std::uint16_t start = 1; start <= 60; ++start) {
    kit::WaitRetrace(m);
    kit::SetDisplayStart(m, start);
  }
  console.WaitMs(100);
}

// The pictures of the recording in order, and its length.
struct Pictures {
  std::vector<std::uint64_t> hashes;
  std::int64_t total_ms = 0;
};

Pictures Read(const std::filesystem::path& path) {
  std::string error;
  const auto apng = testing_support::ReadApng(path, error, testing_support::ApngDetail::kHashes);
  EXPECT_TRUE(apng) << error;
  Pictures pictures;
  if (!apng) return pictures;
  for (const auto& frame : apng->frames) pictures.hashes.push_back(frame.canvas_hash);
  pictures.total_ms = apng->TotalMs();
  return pictures;
}

TEST(TerminalDisplayRecording, ASlowTerminalSkipsFramesTheRecordingKeeps) {
  testing_support::TempDir dir;
  host::HeadlessDisplay headless(host::KeyScript{});
  headless.RecordWholeRun(dir.path() / "headless.png");
  pc::Machine headless_machine;
  ASSERT_EQ(host::RunOnDisplay(headless_machine, headless, RollThePage), 0);

  ScriptedTerminal terminal(80, 25);
  int writes = 0;
  // Every write takes three frames' worth of wall time: the display is
  // always catching up and shows a fraction of the frames.
  terminal.on_write = [&](const ScriptedTerminal&) {
    ++writes;
    terminal.Advance(3 * kFrameMs);
  };
  pc::Machine machine;
  const auto display = host::terminal::MakeDisplayOn(terminal, {}, host::KeyScript{}, nullptr);
  display->RecordWholeRun(dir.path() / "terminal.png");
  ASSERT_EQ(host::RunOnDisplay(machine, *display, RollThePage), 0);

  const Pictures all = Read(dir.path() / "headless.png");
  const Pictures recorded = Read(dir.path() / "terminal.png");
  EXPECT_GT(all.hashes.size(), 60u);
  EXPECT_LT(writes, 30);
  EXPECT_EQ(recorded.hashes.size(), all.hashes.size());
  const auto [mine, theirs] = std::ranges::mismatch(recorded.hashes, all.hashes);
  EXPECT_TRUE(mine == recorded.hashes.end() && theirs == all.hashes.end())
      << "the pictures part at frame " << mine - recorded.hashes.begin();
  EXPECT_EQ(recorded.total_ms, (machine.Now().count + 500) / 1000);
}

}  // namespace
