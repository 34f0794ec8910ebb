/*
 * Runs small programs on the emulated machine through RunHeadless with a key script, then checks
 * exit code, screen text, virtual time, snapshot files and frames. Scripts hold key names,
 * "wait:N" pauses and "snap:path" snapshots, separated by spaces.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
    // Escape ends the program with exit code 7, the code the first test expects back.
    if (key == 27) console.EndProgram(7);
    // An extended key arrives as 0 and then its scan code; the 0 is echoed as '0'. Up therefore
    // shows "0H", because its scan code is 72.
    const std::uint8_t text[] = {key == 0 ? std::uint8_t{'0'} : key};
    console.WriteText(text);
  }
}

TEST(Headless, ScriptedKeysArriveAndTheExitCodeComesBack) {
  const auto run = RunHeadless(EchoUntilEscape, "a b Up Esc");
  EXPECT_EQ(run.exit_code, 7);
  EXPECT_FALSE(run.script_ran_out);
  EXPECT_EQ(testing_support::RowText(*run.machine, 1).substr(0, 4), "ab0H");
  // Waiting is free: the run ends at the last key's time, not later.
  EXPECT_GE(run.machine->Now(), pc::MillisToMicros(400));
  EXPECT_LT(run.machine->Now(), pc::MillisToMicros(401));
}

TEST(Headless, AProgramWaitingWithNoKeysLeftStopsWith124) {
  const auto run = RunHeadless(EchoUntilEscape, "a wait:1000");
  // 124 marks a program still waiting for a key after the script has run out.
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_TRUE(run.script_ran_out);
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
  std::ifstream early_file(early);
  std::stringstream early_text;
  early_text << early_file.rdbuf();
  // The early snapshot is taken before "done" is written, so its first row starts blank.
  EXPECT_EQ(early_text.str().substr(0, 4), "    ");
  std::ifstream late_file(late);
  std::stringstream late_text;
  late_text << late_file.rdbuf();
  // The final state shows the cursor after the four letters of "done" and the shape 0x0506 set
  // last.
  EXPECT_NE(late_text.str().find("\"column\": 5, \"row\": 1, \"shape\": \"0506\""),
            std::string::npos)
      << late_text.str();
  // The final snapshot carries the program's end at 500 ms, not the end of the script's 2000 ms
  // wait.
  EXPECT_NE(late_text.str().find("\"time_ms\": 500"), std::string::npos) << late_text.str();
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
  // Sixty waits still yield a single newline in the frames output.
  EXPECT_EQ(std::count(run.frames.begin(), run.frames.end(), '\n'), 1);
}

}  // namespace
