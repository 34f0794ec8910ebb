/*
 * Tests of the emulated VGA adapter and the BIOS video services on pc::Machine: the DAC through
 * its ports, the CRTC display start and its latch at retrace, retrace timing, the power-on state,
 * the default palettes, mode sets, the cursor shape and window scrolls. Each test drives the
 * machine through port writes (Out, OutWord, In) or kit helpers and then checks the result through
 * the machine.video and machine.bios_video accessors.
 */
#include <gtest/gtest.h>

#include "kit/vga.h"
#include "pc/machine.h"

namespace {

TEST(VideoAdapter, DacWritesAutoIncrementAndReadBack) {
  pc::Machine machine;
  // Port 3C8h sets the write index, and each three writes to 3C9h fill one entry's red, green and
  // blue before the index moves on.
  machine.Out(0x3C8, 0xFE);
  for (const int v : {11, 22, 33, 44, 55, 60, 1, 2, 3})
    machine.Out(0x3C9, static_cast<std::uint8_t>(v));
  // Three components each for FEh, FFh, then the index wraps to 00h.
  machine.Out(0x3C7, 0xFE);
  std::vector<int> read;
  for (int i = 0; i < 9; ++i) read.push_back(machine.In(0x3C9));
  EXPECT_EQ(read, (std::vector<int>{11, 22, 33, 44, 55, 60, 1, 2, 3}));
  EXPECT_EQ(machine.In(0x3C7), 0x03);  // reading
  EXPECT_EQ(machine.In(0x3C8), 0xFF);  // 3C7h also sets the write index to index + 1
}

TEST(VideoAdapter, DacKeepsSixBitsAndReadsAfterWriteOfTheSameEntry) {
  pc::Machine machine;
  // Components above 3Fh keep only their low six bits: FFh becomes 3Fh and 41h becomes 01h, while
  // 05h stays as it is.
  kit::SetDacEntry(machine, 77, {0xFF, 0x41, 0x05});
  const kit::DacColour colour = kit::GetDacEntry(machine, 77);
  EXPECT_EQ(colour.red, 0x3F);
  EXPECT_EQ(colour.green, 0x01);
  EXPECT_EQ(colour.blue, 0x05);
}

TEST(VideoAdapter, DisplayStartThroughWordWritesTo3D4) {
  pc::Machine machine;
  // A word write to 3D4h puts the low byte in the index and the high byte in the data register:
  // register 0Ch gets 12h and 0Dh gets 34h, which makes 1234h.
  machine.OutWord(0x3D4, 0x120C);
  machine.OutWord(0x3D4, 0x340D);
  EXPECT_EQ(machine.video.DisplayStart(), 0x1234);
  kit::SetDisplayStart(machine, 80);
  EXPECT_EQ(machine.video.DisplayStart(), 80);
  // The display takes the new start when the next retrace begins.
  EXPECT_EQ(machine.video.LatchedDisplayStart(), 0);
  kit::WaitRetrace(machine);  // the retrace already running at time 0
  EXPECT_EQ(machine.video.LatchedDisplayStart(), 0);
  // This wait passes the start of the next retrace, and the latch takes 80 there.
  kit::WaitRetrace(machine);
  EXPECT_EQ(machine.video.LatchedDisplayStart(), 80);
  kit::SetDisplayStart(machine, 0);
  EXPECT_EQ(machine.video.DisplayStart(), 0);
}

TEST(VideoAdapter, WaitRetraceReturnsAsARetraceEnds) {
  pc::Machine machine;
  // Starting 100 us into frame 0, the wait returns only as frame 1's retrace ends, and each
  // further call moves one frame on.
  machine.Delay(pc::Micros{100});
  kit::WaitRetrace(machine);
  EXPECT_EQ(machine.Now(), pc::FrameStart(1) + pc::kRetraceLength);
  kit::WaitRetrace(machine);
  EXPECT_EQ(machine.Now(), pc::FrameStart(2) + pc::kRetraceLength);
}

TEST(VideoAdapter, FreshMachineIsBlankTextModeWithDefaultColours) {
  pc::Machine machine;
  EXPECT_EQ(machine.video.Mode(), pc::VideoMode::kText80x25);
  const auto text = machine.video.TextMemory();
  // Each cell is two bytes, character then attribute: a blank 20h in light grey on black, 07h.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    ASSERT_EQ(text[i], 0x20);
    ASSERT_EQ(text[i + 1], 0x07);
  }
  EXPECT_EQ(machine.bios_video.CursorColumn(), 0);
  EXPECT_EQ(machine.bios_video.CursorRow(), 0);
  EXPECT_EQ(machine.video.CursorShape(), 0x0607);
  EXPECT_EQ(machine.video.DisplayStart(), 0);
  EXPECT_EQ(machine.video.DacEntries(), pc::DefaultTextDac());
}

TEST(VideoAdapter, TextColoursUseTheirVgaDacEntries) {
  const pc::Dac dac = pc::DefaultTextDac();
  struct Case {
    std::uint8_t colour;
    int red, green, blue;
  };
  // Brown is entry 20 with half green; the bright colours are entries 56-63.
  for (const Case c :
       {Case{0, 0, 0, 0}, Case{1, 0, 0, 42}, Case{6, 42, 21, 0}, Case{7, 42, 42, 42},
        Case{8, 21, 21, 21}, Case{10, 21, 63, 21}, Case{14, 63, 63, 21}, Case{15, 63, 63, 63}}) {
    // TextColourDacIndex maps a text colour to its DAC entry, and each entry takes three bytes, so
    // entry n starts at byte n * 3.
    const std::size_t at = pc::TextColourDacIndex(c.colour) * 3u;
    EXPECT_EQ(dac[at], c.red) << int{c.colour};
    EXPECT_EQ(dac[at + 1], c.green) << int{c.colour};
    EXPECT_EQ(dac[at + 2], c.blue) << int{c.colour};
  }
}

TEST(VideoAdapter, GraphicsModeDefaultTableLandmarks) {
  const pc::Dac dac = pc::DefaultGraphicsDac();
  auto entry = [&dac](std::size_t i) {
    return std::vector<int>{dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]};
  };
  // Entry 6 is the same brown as text colour 6.
  EXPECT_EQ(entry(6), (std::vector<int>{42, 21, 0}));
  EXPECT_EQ(entry(16), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(entry(31), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ(entry(32), (std::vector<int>{0, 0, 63}));
  EXPECT_EQ(entry(40), (std::vector<int>{63, 0, 0}));
  EXPECT_EQ(entry(57), (std::vector<int>{39, 31, 63}));
  EXPECT_EQ(entry(104), (std::vector<int>{0, 0, 28}));
  EXPECT_EQ(entry(247), (std::vector<int>{11, 12, 16}));
  EXPECT_EQ(entry(248), (std::vector<int>{0, 0, 0}));
}

TEST(VideoAdapter, ModeSetClearsMemoryAndLoadsTheModesColours) {
  pc::Machine machine;
  // Both memories and one DAC entry are changed first, so the checks show that the mode set undoes
  // each of them.
  machine.video.PixelMemory()[123] = 9;
  machine.video.TextMemory()[0] = 'X';
  kit::SetDacEntry(machine, 1, {1, 2, 3});
  kit::SetVideoMode(machine, 0x13);
  EXPECT_EQ(machine.video.Mode(), pc::VideoMode::kGraphics320x200);
  EXPECT_EQ(machine.video.PixelMemory()[123], 0);
  EXPECT_EQ(machine.video.DacEntries(), pc::DefaultGraphicsDac());
  kit::SetVideoMode(machine, 0x03);
  EXPECT_EQ(machine.video.TextMemory()[0], 0x20);
  // The last byte of text memory is an attribute, so the whole of text memory is blanks in 07h
  // after mode 03h.
  EXPECT_EQ(machine.video.TextMemory()[pc::kTextMemoryBytes - 1], 0x07);
  EXPECT_EQ(machine.video.DacEntries(), pc::DefaultTextDac());
}

TEST(VideoAdapter, CursorShapeBit5Hides) {
  pc::Machine machine;
  EXPECT_TRUE(machine.video.CursorVisible());
  // The hidden shape sets bit 5 of the shape, and CursorVisible reads that bit.
  kit::SetCursorShape(machine, pc::kHiddenCursorShape);
  EXPECT_FALSE(machine.video.CursorVisible());
  // 0506h clears bit 5 again, and the shape reads back as written.
  kit::SetCursorShape(machine, 0x0506);
  EXPECT_TRUE(machine.video.CursorVisible());
  EXPECT_EQ(machine.video.CursorShape(), 0x0506);
}

// A window scroll moves only the window's cells and fills with the given attribute.
TEST(BiosVideo, ScrollWindowsUpAndDown) {
  pc::Machine machine;
  auto text = machine.video.TextMemory();
  // A row is 160 bytes (80 cells of two), and every character in row r is 'A' + r, so a moved row
  // can be told from the others.
  for (std::size_t row = 0; row < 25; ++row) {
    for (std::size_t col = 0; col < 80; ++col)
      text[row * 160 + col * 2] = static_cast<std::uint8_t>('A' + row);
  }
  // The fields count from zero: top row, left column, bottom row, right column.
  const pc::ScrollWindow window{12, 4, 21, 75};  // rows 13-22, columns 5-76
  machine.bios_video.ScrollUp(1, 0x1E, window);
  EXPECT_EQ(text[12 * 160 + 4 * 2], 'A' + 13);   // row 14 moved up
  EXPECT_EQ(text[12 * 160 + 3 * 2], 'A' + 12);   // column 4 untouched
  EXPECT_EQ(text[12 * 160 + 76 * 2], 'A' + 12);  // column 77 untouched
  // The row freed at the window's bottom is filled with blanks in the given attribute 1Eh.
  EXPECT_EQ(text[21 * 160 + 4 * 2], 0x20);
  EXPECT_EQ(text[21 * 160 + 4 * 2 + 1], 0x1E);
  EXPECT_EQ(text[22 * 160 + 4 * 2], 'A' + 22);  // below the window untouched

  // Scrolling down frees the top row in 2Fh and moves every row back one, so row 13 again holds
  // 'A' + 13.
  machine.bios_video.ScrollDown(1, 0x2F, window);
  EXPECT_EQ(text[12 * 160 + 4 * 2], 0x20);
  EXPECT_EQ(text[12 * 160 + 4 * 2 + 1], 0x2F);
  EXPECT_EQ(text[13 * 160 + 4 * 2], 'A' + 13);
  EXPECT_EQ(text[21 * 160 + 4 * 2], 'A' + 21);

  machine.bios_video.ScrollUp(0, 0x70, window);  // AL = 0 blanks the window
  // Column 41's attribute is checked in every row of the window.
  for (std::size_t row = 12; row <= 21; ++row) EXPECT_EQ(text[row * 160 + 40 * 2 + 1], 0x70);
}

}  // namespace
