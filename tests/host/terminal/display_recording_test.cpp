// The terminal display records through the display's base: a terminal too
// slow for the fade skips levels on screen, never in the recording, which
// holds every picture the headless display records for the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/terminal/display.h"
#include "pc/machine.h"
#include "show/show.h"
#include "tests/host/apng_reader.h"
#include "tests/host/terminal/scripted_terminal.h"
#include "tests/support/program_run.h"

namespace {

using terminal_test::ScriptedTerminal;

constexpr double kFrameMs = 1e6 / 70086;
constexpr const char* kKeys = "wait:5000 Enter";

// The pictures of the recording in order, and its length.
struct Pictures {
  std::vector<std::uint64_t> hashes;
  std::int64_t total_ms = 0;
};

Pictures Read(const std::filesystem::path& path) {
  std::string error;
  const auto apng = testing_support::ReadApng(path, error, false);
  EXPECT_TRUE(apng) << error;
  Pictures pictures;
  if (!apng) return pictures;
  for (const auto& frame : apng->frames) pictures.hashes.push_back(frame.canvas_hash);
  pictures.total_ms = apng->TotalMs();
  return pictures;
}

TEST(TerminalDisplayRecording, ASlowTerminalSkipsFramesTheRecordingKeeps) {
  testing_support::TempDir dir;
  std::string error;
  const auto script = host::ParseKeyScript(kKeys, error);
  ASSERT_TRUE(script) << error;

  host::HeadlessDisplay headless(*script);
  headless.RecordWholeRun(dir.path() / "headless.png");
  pc::Machine headless_machine(pc::MachineOptions{.current_directory = dir.path()});
  ASSERT_EQ(host::RunOnDisplay(headless_machine, headless, show::RunShow), 0);

  ScriptedTerminal terminal(80, 25);
  int writes = 0;
  // Every write takes three frames' worth of wall time: the display is
  // always catching up and shows a fraction of the frames.
  terminal.on_write = [&](const ScriptedTerminal&) {
    ++writes;
    terminal.Advance(3 * kFrameMs);
  };
  pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
  const auto display = host::terminal::MakeDisplayOn(terminal, {}, *script, nullptr);
  display->RecordWholeRun(dir.path() / "terminal.png");
  ASSERT_EQ(host::RunOnDisplay(machine, *display, show::RunShow), 0);

  const Pictures all = Read(dir.path() / "headless.png");
  const Pictures recorded = Read(dir.path() / "terminal.png");
  EXPECT_LT(writes, static_cast<int>(all.hashes.size()));
  EXPECT_EQ(recorded.hashes.size(), all.hashes.size());
  const auto [mine, theirs] = std::ranges::mismatch(recorded.hashes, all.hashes);
  EXPECT_TRUE(mine == recorded.hashes.end() && theirs == all.hashes.end())
      << "the pictures part at frame " << mine - recorded.hashes.begin();
  EXPECT_EQ(recorded.total_ms, (machine.Now().count + 500) / 1000);
}

}  // namespace
