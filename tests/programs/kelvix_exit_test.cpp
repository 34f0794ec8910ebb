// kelvix's way out, whole-program on the headless display: the roll and the
// wipe as the frame log and a mid-wipe snapshot see them, the closing lines,
// the cursor and the exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/kelvix_fixture.h"
#include "tests/support/program_run.h"

namespace {

using kelvix_test::AttributeAt;
using kelvix_test::Cells;
using kelvix_test::RunKelvix;
using kelvix_test::WriteNumbered;
using testing_support::TempDir;

const std::string kLine1 = "kelvix v0.000001\xE1 - coded by zorbo for the february 95 quazarix pak";
const std::string kLine2 = "i know it sucks, so blow me";

// The number after "start": in a JSON line.
int StartOf(std::string_view line) {
  const auto at = line.find("\"start\": ");
  return at == std::string_view::npos ? -1 : std::stoi(std::string(line.substr(at + 9)));
}

// The display starts of the frame log, consecutive repeats collapsed.
std::vector<int> Starts(const std::string& frames) {
  std::vector<int> starts;
  std::istringstream lines(frames);
  for (std::string line; std::getline(lines, line);) {
    const int start = StartOf(line);
    if (starts.empty() || starts.back() != start) starts.push_back(start);
  }
  return starts;
}

TEST(KelvixExit, TheFrameLogShowsTheRollThenTheWipe) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 3);
  const auto run = RunKelvix(dir, "Down Esc");
  ASSERT_EQ(run.exit_code, 0);

  std::vector<int> expected{0};
  for (int s = 1; s <= 80; ++s) expected.push_back(s);
  for (int s = 79; s >= 0; --s) expected.push_back(s);
  for (int s = 1; s <= 80; ++s) expected.push_back(s);
  for (int c = 79; c >= 1; --c) expected.push_back(c);  // the wipe starts on 80
  expected.push_back(0);
  // A value missing here would mean two steps went by within one frame.
  EXPECT_EQ(Starts(run.frames), expected);

  const std::string last = run.frames.substr(run.frames.rfind('\n', run.frames.size() - 2) + 1);
  EXPECT_NE(last.find("\"cursor\": [1, 4, true]"), std::string::npos) << last;
}

TEST(KelvixExit, EachWipedColumnShowsAttributeZero) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 12);
  const auto json = dir.path() / "wipe.json";
  const auto bin = dir.path() / "wipe.bin";
  // The roll takes 243 frames (about 3.47 s); 4 s after Escape the wipe is halfway.
  const auto run = RunKelvix(dir, "Esc wait:4000 snap:" + json.string() + " snap:" + bin.string());
  ASSERT_EQ(run.exit_code, 0);
  const int start = StartOf(testing_support::ReadFile(json));
  ASSERT_GT(start, 2);
  ASSERT_LT(start, 79);
  const std::string shown = testing_support::ReadFile(bin);
  ASSERT_EQ(shown.size(), 4000u);
  // Shown cell i is cell start + i of text memory; only the page's cells count.
  for (int i = 0; start + i < 2000; ++i) {
    const int cell = start + i;
    const int column = cell % 80 + 1;
    const int row = cell / 80 + 1;
    const auto attribute = static_cast<std::uint8_t>(shown[static_cast<std::size_t>(i) * 2 + 1]);
    if (column >= start) {
      EXPECT_EQ(attribute, 0) << "column " << column << " row " << row;
    } else if (column < start - 1) {
      EXPECT_NE(attribute, 0) << "column " << column << " row " << row;
    }
  }
}

struct ClosingCase {
  const char* name;
  const char* art;  // "" for no view
  kit::Attribute cleared;
  // Test lists show the case's name, not its bytes.
  friend void PrintTo(const ClosingCase& c, std::ostream* out) { *out << c.name; }
};

class KelvixClosing : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(KelvixClosing, TwoLinesOnACleanScreenCursorOnRow4) {
  const ClosingCase& c = GetParam();
  TempDir dir;
  dir.Write("ART.ANS", c.art);
  const auto run = RunKelvix(dir, *c.art ? "Enter Esc Esc" : "Esc");
  ASSERT_EQ(run.exit_code, 0);
  const pc::Machine& machine = *run.machine;

  EXPECT_EQ(Cells(machine, 1, 1, 80), kLine1 + std::string(80 - kLine1.size(), ' '));
  EXPECT_EQ(Cells(machine, 2, 1, 80), kLine2 + std::string(80 - kLine2.size(), ' '));
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(Cells(machine, row, 1, 80), std::string(80, ' '));
  // The message in dark grey; the clear in whatever attribute was current.
  for (int row = 1; row <= 25; ++row) {
    const int written = row == 1 ? 67 : row == 2 ? 27 : 0;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(AttributeAt(machine, column, row), column <= written ? 0x08 : c.cleared)
          << "column " << column << " row " << row;
    }
  }
  EXPECT_EQ(machine.bios_video.CursorColumn(), 0);
  EXPECT_EQ(machine.bios_video.CursorRow(), 3);
  EXPECT_EQ(machine.video.CursorShape(), 0x0506);
  EXPECT_TRUE(machine.video.CursorVisible());
  EXPECT_EQ(machine.video.DisplayStart(), 0);
}

INSTANTIATE_TEST_SUITE_P(ClearAttribute, KelvixClosing,
                         ::testing::Values(ClosingCase{"NoView", "", 0x0A},
                                           ClosingCase{"ColouredArt", "\x1b[1;33;44mHELLO", 0x1E},
                                           ClosingCase{"BlinkingArt", "\x1b[0;5;41mHELLO", 0xC7}),
                         [](const ::testing::TestParamInfo<ClosingCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(KelvixExit, KeysTypedDuringTheEffectStayForDos) {
  TempDir dir;
  const auto run = RunKelvix(dir, "Esc wait:1000 x y");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->keyboard.Size(), 2u);
}

TEST(KelvixExit, CtrlBreakNeverEndsTheViewer) {
  TempDir dir;
  WriteNumbered(dir, "F", "ANS", 2);
  for (const char* keys : {"Ctrl-Break Down Esc", "F1 Ctrl-Break Esc Esc",
                           "Esc wait:500 Ctrl-Break", "Enter Ctrl-Break Esc Esc"}) {
    const auto run = RunKelvix(dir, keys);
    EXPECT_EQ(run.exit_code, 0) << keys;
    EXPECT_EQ(Cells(*run.machine, 1, 1, 6), "kelvix") << keys;
  }
}

}  // namespace
