#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>

#include "host/display.h"
#include "host/headless.h"
#include "kit/console.h"
#include "kit/vga.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::RunHeadless;
using testing_support::TempDir;

// Echoes keys until Escape, as a program's key loop would.
void EchoUntilEscape(pc::Machine& machine) {
  kit::Console console(machine);
  console.InitConsole();
  while (true) {
    while (!console.KeyWaiting()) {
    }
    const std::uint8_t key = console.GetKey();
    if (key == 27) console.EndProgram(7);
    const std::uint8_t text[] = {key == 0 ? std::uint8_t{'0'} : key};
    console.WriteText(text);
  }
}

TEST(Headless, ScriptedKeysArriveAndTheExitCodeComesBack) {
  const auto run = RunHeadless(EchoUntilEscape, "a b Up Esc");
  EXPECT_EQ(run.exit_code, 7);
  EXPECT_EQ(testing_support::RowText(*run.machine, 1).substr(0, 4), "ab0H");
  // Keys come at 0, 100, 200 and 300 ms. Waiting is free: the run ends at the
  // last key's time, not later.
  EXPECT_GE(run.machine->Now(), pc::MillisToMicros(300));
  EXPECT_LT(run.machine->Now(), pc::MillisToMicros(301));
}

TEST(Headless, AProgramWaitingWithNoKeysLeftStopsWith124) {
  const auto run = RunHeadless(EchoUntilEscape, "a wait:1000");
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_EQ(run.problem, "the program waits for a key and the key script has none left");
  EXPECT_GE(run.machine->Now(), pc::MillisToMicros(1100));
  EXPECT_LT(run.machine->Now(), pc::MillisToMicros(1101));
}

TEST(Headless, SnapshotsAtTheirTimeAndOfTheFinalState) {
  TempDir dir;
  const std::string early = (dir.path() / "early.txt").string();
  const std::string late = (dir.path() / "late.json").string();
  const auto run = RunHeadless(
      [](pc::Machine& m) {
        kit::Console console(m);
        console.InitConsole();
        console.WaitMs(500);
        console.WriteText("done");
        kit::SetCursorShape(m, 0x0506);
      },
      "snap:" + early + " wait:2000 snap:" + late);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(testing_support::ReadFile(early).substr(0, 4), "    ");
  const std::string late_text = testing_support::ReadFile(late);
  EXPECT_NE(late_text.find("\"column\": 5, \"row\": 1, \"shape\": \"0506\""), std::string::npos)
      << late_text;
  EXPECT_NE(late_text.find("\"time_ms\": 500"), std::string::npos) << late_text;
}

// A snapshot that cannot be written ends the run there, with its own status
// and the reason, whether it falls while the program runs or after it ended.
TEST(Headless, ASnapshotThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  const std::string nowhere = (dir.path() / "missing" / "x.txt").string();
  const std::string after = (dir.path() / "after.txt").string();
  struct Case {
    const char* name;
    std::string keys;
    std::int64_t ends_ms;
  };
  const Case cases[] = {
      {"while the program runs", "wait:100 snap:" + nowhere + " wait:100 snap:" + after, 100},
      {"after the program ended", "wait:900 snap:" + nowhere + " snap:" + after, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunHeadless(
        [](pc::Machine& m) {
          kit::Console console(m);
          console.WaitMs(500);
        },
        c.keys);
    EXPECT_EQ(run.exit_code, host::kCannotWrite);
    EXPECT_TRUE(run.problem.starts_with("cannot write snapshot " + nowhere)) << run.problem;
    // Script events are played at frame edges while the program waits.
    EXPECT_GE(run.machine->Now(), pc::MillisToMicros(c.ends_ms));
    EXPECT_LE(run.machine->Now(), pc::FrameStart(pc::FrameAt(pc::MillisToMicros(c.ends_ms)) + 1));
    EXPECT_FALSE(std::filesystem::exists(after));
  }
}

// Every file the run writes is checked once it is closed: a short one sits in
// a buffer until then, so a full disk shows only at the close.
TEST(Headless, EverySnapshotFormOntoAFullDiskEndsTheRunWithTheReason) {
  TempDir dir;
  for (const char* form : {".bin", ".txt", ".json", ".png"}) {
    SCOPED_TRACE(form);
    const std::filesystem::path full = dir.path() / (std::string("full") + form);
    std::filesystem::create_symlink("/dev/full", full);
    const auto run = RunHeadless(EchoUntilEscape, "snap:" + full.string() + " Esc");
    EXPECT_EQ(run.exit_code, host::kCannotWrite);
    EXPECT_EQ(run.problem, "cannot write snapshot " + full.string() + ": No space left on device");
  }
}

// The frame log likewise, whether it cannot be made or its writes fail.
TEST(Headless, AFrameLogThatCannotBeWrittenEndsTheRunWithTheReason) {
  TempDir dir;
  const std::string nowhere = (dir.path() / "missing" / "f.log").string();
  std::string error;
  EXPECT_FALSE(host::FrameLog::Open(nowhere, error));
  EXPECT_EQ(error, "cannot write the frame log " + nowhere + ": No such file or directory");

  const auto log = host::FrameLog::Open("/dev/full", error);
  ASSERT_TRUE(log) << error;
  host::HeadlessDisplay display(*host::ParseKeyScript("a Esc", error), log.get());
  pc::Machine machine;
  EXPECT_EQ(host::RunOnDisplay(machine, display, EchoUntilEscape), host::kCannotWrite);
  EXPECT_EQ(display.Problem(), "cannot write the frame log /dev/full: No space left on device");
}

// The host's own memory running out ends the run with its status and one
// line; the display still ends it, so the frame log ends with the page left.
TEST(Headless, TheHostOutOfMemoryEndsTheRunWithItsStatus) {
  const auto run = RunHeadless(
      [](pc::Machine& m) {
        kit::Console console(m);
        console.InitConsole();
        console.WriteText("listing");
        throw std::bad_alloc();
      },
      "");
  EXPECT_EQ(run.exit_code, host::kOutOfMemory);
  EXPECT_EQ(run.problem, host::kOutOfMemoryMessage);
  EXPECT_EQ(testing_support::RowText(*run.machine, 1).substr(0, 7), "listing");
  EXPECT_NE(run.frames.find("\"cursor\": [8, 1, true]"), std::string::npos) << run.frames;
}

// A long wait in virtual time costs next to nothing on the host.
TEST(Headless, VirtualTimeMakesLongWaitsCheap) {
  const auto run = RunHeadless(
      [](pc::Machine& m) {
        kit::Console console(m);
        console.InitConsole();
        for (int i = 0; i < 60; ++i) console.WaitMs(1000);
      },
      "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->Now(), pc::MillisToMicros(60'000));
  EXPECT_EQ(std::count(run.frames.begin(), run.frames.end(), '\n'), 1);
}

}  // namespace
