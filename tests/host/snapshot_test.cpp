/*
 * Checks the forms a sampled video state is saved in: raw bytes, text with one line per row, JSON,
 * PNG, and the frame log's JSON lines. Each test builds a machine, writes video memory or
 * registers directly, samples it with SampleVideo and checks the chosen form. The PNG checks
 * compare against Rasterise, so the two must agree. The frame-log tests rely on Present skipping a
 * picture equal to the one before, unless beeps came in between.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/frame_log.h"
#include "host/png_file.h"
#include "host/rasteriser.h"
#include "host/snapshot.h"
#include "host/video_state.h"
#include "kit/vga.h"
#include "pc/machine.h"
#include "tests/host/png_reader.h"
#include "tests/support/program_run.h"

namespace {

TEST(Snapshot, TextModeFormsFollowTheDisplayStart) {
  pc::Machine machine;
  auto text = machine.video.TextMemory();
  text[0] = 0x01;  // a smiley
  text[1] = 0x1E;
  text[160] = 'B';
  text[4000] = 'Z';  // the first cell after the page
  machine.video.TextMemory()[2 * 79] = 0;
  // A start of 80 is 160 bytes into memory, so bin[0] is text[160] ('B') and text[4000] lands at
  // 4000 - 160 = 3840.
  kit::SetDisplayStart(machine, 80);
  machine.video.LatchFrame();
  machine.bios_video.SetCursorPosition(2, 5);

  const host::VideoState state = host::SampleVideo(machine);
  const std::string bin = host::SnapshotBin(state);
  ASSERT_EQ(bin.size(), 4000u);
  EXPECT_EQ(bin[0], 'B');
  EXPECT_EQ(bin[3840], 'Z');

  const std::string txt = host::SnapshotText(state);
  EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 25);
  EXPECT_EQ(txt.substr(0, 2), "B ");
  // The last row is 80 one-byte cells plus its newline, so it begins 81 bytes from the end.
  EXPECT_EQ(txt.substr(txt.size() - 81, 2), "Z ");

  // The cursor at row 6 of memory shows on row 5 of the moved page.
  EXPECT_EQ(host::SnapshotJson(state),
            "{\"mode\": 3, \"start\": 80, \"cursor\": {\"column\": 3, \"row\": 5, \"shape\": "
            "\"0607\", \"visible\": true}, \"time_ms\": 0}\n");
}

TEST(Snapshot, GlyphsOfControlBytesAndZero) {
  pc::Machine machine;
  auto text = machine.video.TextMemory();
  text[0] = 0x00;
  text[2] = 0x01;
  text[4] = 0xDB;
  text[6] = 0x7F;
  text[8] = 0xE1;
  const std::string txt = host::SnapshotText(host::SampleVideo(machine));
  // Five cells become 12 UTF-8 bytes: the space takes 1, the next three take 3 each, and the last
  // takes 2.
  EXPECT_EQ(txt.substr(0, 12), " \u263A\u2588\u2302\u00DF");
}

TEST(Snapshot, GraphicsModeBinHoldsPixelsThenDac) {
  pc::Machine machine;
  kit::SetVideoMode(machine, 0x13);
  // 320 * 199 + 319 = 63999 is the last pixel of the 320x200 page, the final byte before the DAC.
  machine.video.PixelMemory()[320 * 199 + 319] = 0xAB;
  kit::SetDacEntry(machine, 255, {1, 2, 3});
  const std::string bin = host::SnapshotBin(host::SampleVideo(machine));
  ASSERT_EQ(bin.size(), 64000u + 768u);
  EXPECT_EQ(static_cast<std::uint8_t>(bin[63999]), 0xAB);
  // The DAC follows as 256 entries of three bytes (768), so entry 255 starts at 64000 + 765.
  EXPECT_EQ(bin.substr(64000 + 765), std::string("\x01\x02\x03", 3));
}

// A .png snapshot holds exactly the rasteriser's frame, in either mode.
TEST(Snapshot, PngIsTheRasterisedFrame) {
  testing_support::TempDir dir;
  pc::Machine machine;
  auto text = machine.video.TextMemory();
  text[0] = 0xC9;
  text[1] = 0x4E;
  text[3998] = 'z';
  text[3999] = 0x9A;
  host::VideoState text_state = host::SampleVideo(machine);
  kit::SetVideoMode(machine, 0x13);
  kit::SetDacEntry(machine, 9, {63, 20, 1});
  machine.video.PixelMemory()[12345] = 9;
  const host::VideoState pixel_state = host::SampleVideo(machine);
  // Both states are sampled before the loop, so the text state stays as it was before the mode
  // change.
  for (const host::VideoState& state : {text_state, pixel_state}) {
    const auto path = dir.path() / (state.IsText() ? "text.png" : "pixels.png");
    ASSERT_TRUE(host::WriteSnapshot(path, state));
    const auto png = testing_support::ReadPng(path);
    ASSERT_TRUE(png);
    const host::RgbFrame frame = host::Rasterise(state);
    EXPECT_EQ(png->width, state.IsText() ? 720 : 320);
    EXPECT_EQ(png->height, state.IsText() ? 400 : 200);
    EXPECT_EQ(png->width, frame.width);
    EXPECT_EQ(png->rgb, frame.rgb);
  }
}

TEST(Snapshot, APngThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  testing_support::TempDir dir;
  const host::RgbFrame frame = host::Rasterise(host::SampleVideo(pc::Machine{}));
  const auto nowhere = dir.path() / "missing" / "x.png";
  // errno is cleared first, so ENOENT can only have been set by WritePng failing on the absent
  // "missing" directory.
  errno = 0;
  EXPECT_FALSE(host::WritePng(nowhere, frame));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(FrameLog, WritesOnlyFramesThatDiffer) {
  pc::Machine machine;
  std::ostringstream out;
  host::FrameLog log(out);
  log.Present(host::SampleVideo(machine));
  machine.Delay(pc::MillisToMicros(15));
  // The picture is unchanged, so it is not written even though 15 ms have passed; the changed cell
  // below gives the second line, stamped t 15.
  log.Present(host::SampleVideo(machine));  // same picture, later: not written
  machine.video.TextMemory()[0] = 'x';
  log.Present(host::SampleVideo(machine));
  const std::string lines = out.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_TRUE(lines.starts_with(
      "{\"t\": 0, \"mode\": 3, \"start\": 0, \"cursor\": [1, 1, true], \"dac\": \""))
      << lines;
  EXPECT_NE(lines.find("{\"t\": 15, \"mode\": 3"), std::string::npos);
}

// A frame during which the PC beeped carries the beeps since the frame
// before, even where it looks as that one did; none, no field.
TEST(FrameLog, NotesTheBeepsSinceTheFrameBefore) {
  pc::Machine machine;
  std::ostringstream out;
  host::FrameLog log(out);
  const auto frame_after = [&](int beeps) {
    for (int i = 0; i < beeps; ++i) machine.bios_video.Beep();
    machine.Delay(pc::MillisToMicros(15));
    log.Present(host::SampleVideo(machine));
  };
  frame_after(2);  // the first frame
  frame_after(0);  // the same picture, no beep: no line
  frame_after(1);  // the same picture with a beep
  machine.video.TextMemory()[0] = 'x';
  frame_after(0);  // a new picture, no beep
  std::istringstream lines(out.str());
  std::vector<std::string> beeps;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.ends_with("}")) << line;
    const std::size_t at = line.find(", \"beep\": ");
    // The 10 skips `, "beep": ` and the extra 1 drops the closing brace, so `..., "beep": 2}`
    // yields "2"; "-" marks a line without the field.
    beeps.push_back(at == std::string::npos ? "-" : line.substr(at + 10, line.size() - at - 11));
    // The fields before it keep their order and meaning.
    EXPECT_NE(line.find("\"page\": \""), std::string::npos) << line;
  }
  // The first frame carries 2, the silent repeat writes nothing, the beep on an unchanged picture
  // still writes a line with 1, and the new picture has no field.
  EXPECT_EQ(beeps, (std::vector<std::string>{"2", "1", "-"}));
}

TEST(FrameLog, HashIsFnv1a64) {
  // An empty input returns the FNV-1a 64-bit offset basis unchanged.
  EXPECT_EQ(host::Fnv1a64({}), 0xCBF29CE484222325ULL);
  const std::uint8_t a[] = {'a'};
  EXPECT_EQ(host::Fnv1a64(a), 0xAF63DC4C8601EC8CULL);
}

}  // namespace
