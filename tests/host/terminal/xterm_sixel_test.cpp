// brevan in a real terminal that shows sixel: xterm as a VT340 in a private
// Xvfb. The picture on screen is the PNG snapshot of the same moment at the
// fitted size, and after the key the end screen has nothing of it left.
// Every wait is for a condition, under a generous guard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "host/terminal/image_fit.h"
#include "tests/host/png_reader.h"
#include "tests/host/window/child_process.h"
#include "tests/host/window/x_server.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ChildOptions;
using testing_support::ChildProcess;
using testing_support::kXHangGuard;
using testing_support::PngImage;
using testing_support::Screenshot;

constexpr int kColumns = 80;
constexpr int kRows = 25;
// xterm's default internal border around the text area, in pixels.
constexpr int kBorder = 2;

// Where the screenshot at (left, top) differs from the frame scaled to width
// x height, each screen pixel the frame's pixel under its centre; sixel's
// percentages and the server's colour rounding allow 3 per component.
std::string DifferenceFromScaled(const PngImage& frame, const Screenshot& shot, int left, int top,
                                 int width, int height) {
  if (left < 0 || top < 0 || left + width > shot.width || top + height > shot.height) {
    return "the picture does not fit the window";
  }
  int mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < height; ++y) {
    const int fy = (2 * y + 1) * frame.height / (2 * height);
    for (int x = 0; x < width; ++x) {
      const int fx = (2 * x + 1) * frame.width / (2 * width);
      const std::uint8_t* got =
          &shot.rgb[static_cast<std::size_t>(((top + y) * shot.width + left + x) * 3)];
      const std::uint8_t* want = &frame.rgb[static_cast<std::size_t>((fy * frame.width + fx) * 3)];
      for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > 3) {
          if (mismatches++ == 0) {
            first << "first at (" << x << ", " << y << "): rgb(" << int{got[0]} << ", "
                  << int{got[1]} << ", " << int{got[2]} << ") for rgb(" << int{want[0]} << ", "
                  << int{want[1]} << ", " << int{want[2]} << ")";
          }
          break;
        }
      }
    }
  }
  if (mismatches == 0) return {};
  std::ostringstream out;
  out << mismatches << " of " << width << "x" << height << " pixels differ, " << first.str();
  return out.str();
}

std::size_t DistinctColours(const Screenshot& shot) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
    colours.insert(std::uint32_t{shot.rgb[i]} << 16 | std::uint32_t{shot.rgb[i + 1]} << 8 |
                   shot.rgb[i + 2]);
  }
  return colours.size();
}

TEST(XtermSixelTest, ShowsThePictureAsTheSnapshotAndLeavesNothingOfIt) {
  testing_support::XServer x;
  ASSERT_TRUE(x.Running()) << x.Error();
  testing_support::TempDir out;
  const auto png_path = out.path() / "picture.png";
  const auto status_path = out.path() / "status";
  // The shell inside xterm runs brevan, records its status, and keeps the
  // window open for the end screen's screenshot.
  std::ofstream(out.path() / "run.sh")
      << "cd '" << out.path().string() << "'\n"
      << "'" << KB_BREVAN_PATH << "' --keys 'wait:5000 snap:" << png_path.string()
      << "' 2> stderr\n"
      << "echo $? > status.part && mv status.part status\n"
      << "exec sleep 600\n";
  ChildOptions options;
  options.argv = {"/usr/bin/xterm",
                  "-ti",
                  "vt340",
                  "-xrm",
                  "XTerm*decTerminalID: vt340",
                  "-xrm",
                  "XTerm*numColorRegisters: 256",
                  "-xrm",
                  "XTerm*allowTitleOps: false",
                  "-geometry",
                  std::to_string(kColumns) + "x" + std::to_string(kRows),
                  "-T",
                  "kb-xterm",
                  "-e",
                  "/bin/bash",
                  (out.path() / "run.sh").string()};
  options.environment = {{"DISPLAY", x.Name()},       {"LC_ALL", "C.UTF-8"},
                         {"KB_PIXELS", std::nullopt}, {"TMUX", std::nullopt},
                         {"STY", std::nullopt},       {"COLORTERM", std::nullopt}};
  ChildProcess xterm(options);
  const unsigned long window = x.WaitForWindow("kb-xterm");
  ASSERT_NE(window, 0u) << "no xterm window";

  std::optional<PngImage> frame;
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return (frame = testing_support::ReadPng(png_path)).has_value(); }, kXHangGuard))
      << "no snapshot; stderr: " << testing_support::ReadFile(out.path() / "stderr");
  ASSERT_EQ(frame->width, 320);

  // The cell size from the window, the picture where the display fits it.
  std::optional<Screenshot> shot = x.Capture(window);
  ASSERT_TRUE(shot.has_value());
  const host::terminal::PixelSize cell{(shot->width - 2 * kBorder) / kColumns,
                                       (shot->height - 2 * kBorder) / kRows};
  const host::terminal::ImageFit fit = host::terminal::FitImage(kColumns, kRows, cell, true);
  ASSERT_GT(fit.width_px, 0);
  const int left = kBorder + (fit.left - 1) * cell.width;
  const int top = kBorder + (fit.top - 1) * cell.height;
  std::string difference = "no screenshot";
  testing_support::WaitUntil(
      [&] {
        shot = x.Capture(window);
        if (shot)
          difference = DifferenceFromScaled(*frame, *shot, left, top, fit.width_px, fit.height_px);
        return difference.empty();
      },
      kXHangGuard);
  ASSERT_EQ(difference, "") << "cell " << cell.width << "x" << cell.height << ", picture at "
                            << left << "," << top << " " << fit.width_px << "x" << fit.height_px;

  ASSERT_TRUE(x.TypeKeys(window, {"x"}));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return std::filesystem::exists(status_path); },
                                         kXHangGuard));
  EXPECT_EQ(testing_support::ReadFile(status_path), "0\n");
  EXPECT_EQ(testing_support::ReadFile(out.path() / "stderr"), "");

  // The end screen is text in a few colours: the picture's hundreds are gone.
  std::size_t colours = 0;
  testing_support::WaitUntil(
      [&] {
        shot = x.Capture(window);
        colours = shot ? DistinctColours(*shot) : 0;
        return shot && colours <= 32 && colours > 2;
      },
      kXHangGuard);
  EXPECT_LE(colours, 32u);
  EXPECT_GT(colours, 2u) << "the end screen is not there";
  EXPECT_NE(DifferenceFromScaled(*frame, *shot, left, top, fit.width_px, fit.height_px), "");
}

}  // namespace
