// The VGA rasteriser: glyph dots and the 9th column, colours through the DAC,
// blink and cursor phases by frame, the display start, mode 13h.
#include "host/rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "host/vga_font.h"
#include "kit/vga.h"
#include "pc/machine.h"

namespace host {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

}  // namespace host

namespace {

using host::Rgb;

Rgb At(const host::RgbFrame& frame, int x, int y) {
  const std::size_t i = static_cast<std::size_t>(y * frame.width + x) * 3;
  return {frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]};
}

// A DAC whose entries all differ and whose red, green and blue differ too.
pc::Dac DistinctDac() {
  pc::Dac dac{};
  for (std::size_t i = 0; i < 256; ++i) {
    dac[i * 3] = static_cast<std::uint8_t>(i % 64);
    dac[i * 3 + 1] = static_cast<std::uint8_t>((i * 7 + 13) % 64);
    dac[i * 3 + 2] = static_cast<std::uint8_t>((i * 29 + 41) % 64);
  }
  return dac;
}

// A 6-bit component as a screen shows it: rounded to the nearest of 0-255.
std::uint8_t EightBit(int v) {
  return static_cast<std::uint8_t>(std::lround(v * 255.0 / 63.0));
}

Rgb Entry(const pc::Dac& dac, int entry) {
  const auto at = static_cast<std::size_t>(entry) * 3;
  return {EightBit(dac[at]), EightBit(dac[at + 1]), EightBit(dac[at + 2])};
}

// A text page of blanks in attribute 07h, the default colours, no cursor.
host::VideoState TextState() {
  host::VideoState state;
  state.shown.assign(pc::kTextPageBytes, 0);
  for (std::size_t i = 0; i < state.shown.size(); i += 2) {
    state.shown[i] = ' ';
    state.shown[i + 1] = 0x07;
  }
  state.dac = pc::DefaultTextDac();
  return state;
}

void PutCell(host::VideoState& state, int column, int row, std::uint8_t character,
             std::uint8_t attribute) {
  const auto at = static_cast<std::size_t>((row - 1) * pc::kTextColumns + column - 1) * 2;
  state.shown[at] = character;
  state.shown[at + 1] = attribute;
}

// The 9x16 dots of a cell as '#' (the colour given) and '.' (anything else).
std::string CellDots(const host::RgbFrame& frame, int column, int row, Rgb ink) {
  std::string dots;
  for (int line = 0; line < host::kCellHeight; ++line) {
    for (int dot = 0; dot < host::kCellWidth; ++dot) {
      const Rgb c =
          At(frame, (column - 1) * host::kCellWidth + dot, (row - 1) * host::kCellHeight + line);
      dots += c == ink ? '#' : '.';
    }
    dots += '\n';
  }
  return dots;
}

std::string Lines(int count, const std::string& line) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line + '\n';
  return out;
}

// What a cell should show: the font's rows, the 9th dot as given.
std::string ExpectedDots(std::uint8_t character, bool ninth_repeats) {
  std::string dots;
  for (const std::uint8_t bits : host::GlyphRows(character)) {
    for (int dot = 0; dot < 8; ++dot) dots += (bits << dot & 0x80) != 0 ? '#' : '.';
    dots += ninth_repeats && (bits & 1) != 0 ? '#' : '.';
    dots += '\n';
  }
  return dots;
}

TEST(Rasteriser, GlyphDotsAndTheNinthColumn) {
  struct Case {
    std::uint8_t character;
    bool ninth_repeats;
  };
  // Only C0h-DFh carry the 8th dot into the 9th; the shades around them do not.
  const Case cases[] = {{'A', false}, {0xB1, false}, {0xBF, false}, {0xC0, true},  {0xC4, true},
                        {0xCD, true}, {0xDB, true},  {0xDF, true},  {0xE0, false}, {0xFE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    host::VideoState state = TextState();
    PutCell(state, 3, 2, c.character, 0x1E);  // yellow on blue
    const host::RgbFrame frame = host::Rasterise(state);
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 400);
    const Rgb yellow{255, 255, 85};
    const Rgb blue{0, 0, 170};
    EXPECT_EQ(CellDots(frame, 3, 2, yellow), ExpectedDots(c.character, c.ninth_repeats));
    // Every dot not in the foreground is the background, and the cells
    // around are untouched.
    for (int line = 0; line < 16; ++line) {
      for (int dot = 0; dot < 9; ++dot) {
        const Rgb colour = At(frame, 18 + dot, 16 + line);
        EXPECT_TRUE(colour == yellow || colour == blue) << colour;
      }
    }
    EXPECT_EQ(CellDots(frame, 2, 2, Rgb{}), Lines(16, "#########"));
    EXPECT_EQ(CellDots(frame, 4, 2, Rgb{}), Lines(16, "#########"));
  }
}

// Colour c of an attribute shows DAC entry 0-5 or 7 for itself, 20 for 6 and
// 56-63 for 8-15; bit 7 blinks, so the background has colours 0-7 only.
TEST(Rasteriser, TextColoursAreTheDacEntriesOfTheAttributeController) {
  constexpr int kEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  host::VideoState state = TextState();
  state.dac = DistinctDac();
  state.blink_on = true;
  for (int attribute = 0; attribute < 256; ++attribute) {
    // Right half block: dots 0-3 background, 4-7 foreground.
    PutCell(state, attribute % 80 + 1, attribute / 80 + 1, 0xDE,
            static_cast<std::uint8_t>(attribute));
  }
  const host::RgbFrame frame = host::Rasterise(state);
  for (int attribute = 0; attribute < 256; ++attribute) {
    SCOPED_TRACE(attribute);
    const int x = attribute % 80 * 9;
    const int y = attribute / 80 * 16 + 5;
    EXPECT_EQ(At(frame, x, y), Entry(state.dac, kEntry[attribute >> 4 & 7]));
    EXPECT_EQ(At(frame, x + 7, y), Entry(state.dac, kEntry[attribute & 15]));
  }
}

// Every 6-bit value, at full brightness and at a fade level: the screen
// shows the DAC as it stands, v x level / 63, rounded to 8 bits.
TEST(Rasteriser, Mode13hShowsEachPixelThroughTheDac) {
  for (const int level : {63, 40, 1}) {
    SCOPED_TRACE(level);
    host::VideoState state;
    state.mode = pc::VideoMode::kGraphics320x200;
    state.shown.assign(pc::kPixelMemoryBytes, 0);
    const pc::Dac full = DistinctDac();
    for (std::size_t i = 0; i < full.size(); ++i) {
      state.dac[i] = static_cast<std::uint8_t>(full[i] * level / 63);
    }
    for (int i = 0; i < 256; ++i)
      state.shown[static_cast<std::size_t>(i * 250)] = static_cast<std::uint8_t>(i);
    state.shown[319] = 200;
    state.shown[199 * 320] = 201;
    state.shown[199 * 320 + 319] = 202;
    const host::RgbFrame frame = host::Rasterise(state);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(At(frame, i * 250 % 320, i * 250 / 320), Entry(state.dac, i)) << i;
    }
    EXPECT_EQ(At(frame, 319, 0), Entry(state.dac, 200));
    EXPECT_EQ(At(frame, 0, 199), Entry(state.dac, 201));
    EXPECT_EQ(At(frame, 319, 199), Entry(state.dac, 202));
  }
  // The conversion's anchors: black and full stay exact, 1 is not 0.
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.assign(pc::kPixelMemoryBytes, 0);
  for (int v = 0; v < 64; ++v) {
    state.dac[static_cast<std::size_t>(v) * 3] = static_cast<std::uint8_t>(v);
    state.shown[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
  }
  const host::RgbFrame frame = host::Rasterise(state);
  const std::pair<int, int> anchors[] = {{0, 0},    {1, 4},    {31, 125},
                                         {32, 130}, {62, 251}, {63, 255}};
  for (const auto& [v, eight] : anchors) EXPECT_EQ(At(frame, v, 0).r, eight) << v;
}

TEST(Rasteriser, CursorShapesOnASixteenLineFont) {
  struct Case {
    std::uint16_t shape;
    std::optional<host::CursorLines> lines;
  };
  const Case cases[] = {
      {0x0607, host::CursorLines{13, 14}},  // the underline of a fresh machine
      {0x0506, host::CursorLines{13, 14}},  // kelvix's closing shape
      {0x0007, host::CursorLines{0, 15}},   // full block
      {0x0407, host::CursorLines{8, 15}},   // lower half
      {0x0107, host::CursorLines{1, 15}},
      {0x0003, host::CursorLines{0, 3}},  // small shapes are taken as given
      {0x0602, host::CursorLines{2, 15}},
      {0x0700, std::nullopt},  // start below the end
      {0x2607, std::nullopt},  // bit 5: hidden
      {0x2000, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::CursorScanLines(c.shape), c.lines) << std::hex << c.shape;
  }
}

// Frame n shows blinking characters while n / 16 is even and the cursor
// while n / 8 is even; the cursor takes the foreground of its cell.
TEST(Rasteriser, BlinkAndCursorPhasesFollowTheFrameNumber) {
  pc::Machine machine;
  auto text = machine.video.TextMemory();
  text[0] = 'X';
  text[1] = 0x8C;  // blinking light red on black
  text[2 * 81] = ' ';
  text[2 * 81 + 1] = 0x1A;  // the cursor's cell: light green on blue
  machine.bios_video.SetCursorPosition(1, 1);
  kit::SetCursorShape(machine, 0x0506);
  const Rgb red{255, 85, 85};
  const Rgb green{85, 255, 85};
  const Rgb blue{0, 0, 170};
  struct Case {
    std::int64_t frame;
    bool character;
    bool cursor;
  };
  const Case cases[] = {{1, true, true},    {7, true, true},   {8, true, false},
                        {15, true, false},  {16, false, true}, {24, false, false},
                        {31, false, false}, {32, true, true},  {40, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    machine.Delay(pc::FrameStart(c.frame) - machine.Now());
    ASSERT_EQ(machine.clock.Frame(), c.frame);
    const host::RgbFrame frame = host::Rasterise(host::SampleVideo(machine));
    EXPECT_EQ(CellDots(frame, 1, 1, red),
              c.character ? ExpectedDots('X', false) : Lines(16, "........."));
    const std::string cursor_lines = c.cursor ? Lines(2, "#########") : Lines(2, ".........");
    EXPECT_EQ(CellDots(frame, 2, 2, green),
              Lines(13, ".........") + cursor_lines + Lines(1, "........."));
    EXPECT_EQ(At(frame, 9, 16), blue);
  }
}

TEST(Rasteriser, NoCursorWhenItsShapeHidesItOrItIsOffThePage) {
  host::VideoState state = TextState();
  state.cursor_column = 5;
  state.cursor_row = 5;
  state.cursor_visible = true;
  state.cursor_blink_on = true;
  const Rgb grey{170, 170, 170};
  state.cursor_shape = 0x0607;
  EXPECT_EQ(At(host::Rasterise(state), 4 * 9 + 8, 4 * 16 + 13), grey);
  state.cursor_shape = 0x2607;
  EXPECT_EQ(At(host::Rasterise(state), 4 * 9 + 8, 4 * 16 + 13), Rgb{});
  state.cursor_shape = 0x0607;
  state.cursor_visible = false;
  EXPECT_EQ(At(host::Rasterise(state), 4 * 9 + 8, 4 * 16 + 13), Rgb{});
}

// The picture starts at the latched display start, in cells, wrapping within
// the 16 K cells of text memory: the roll shows a row's tail then the next.
TEST(Rasteriser, TheDisplayStartMovesThePicture) {
  struct Case {
    std::uint16_t start;
    std::size_t first_cell;  // in text memory, shown at the top left
  };
  const Case cases[] = {{0, 0}, {1, 1}, {79, 79}, {80, 80}, {8197, 8197}, {16383, 16383}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    pc::Machine machine;
    auto text = machine.video.TextMemory();
    text[c.first_cell * 2] = 'A';
    text[c.first_cell * 2 + 1] = 0x0F;
    text[(c.first_cell + 1) % 16384 * 2] = 0xC4;
    text[(c.first_cell + 1) % 16384 * 2 + 1] = 0x0F;
    kit::SetCursorShape(machine, pc::kHiddenCursorShape);
    kit::SetDisplayStart(machine, c.start);
    machine.video.LatchFrame();
    const host::RgbFrame frame = host::Rasterise(host::SampleVideo(machine));
    const Rgb white{255, 255, 255};
    EXPECT_EQ(CellDots(frame, 1, 1, white), ExpectedDots('A', false));
    EXPECT_EQ(CellDots(frame, 2, 1, white), ExpectedDots(0xC4, true));
  }
}

// Phases count only where they show something.
TEST(Rasteriser, SameFrameIgnoresPhasesThatShowNothing) {
  host::VideoState plain = TextState();
  plain.cursor_shape = 0x0607;
  plain.cursor_visible = false;
  host::VideoState other = plain;
  other.blink_on = !plain.blink_on;
  other.cursor_blink_on = !plain.cursor_blink_on;
  EXPECT_TRUE(host::SameFrame(plain, other));

  host::VideoState blinking = plain;
  PutCell(blinking, 1, 1, 'x', 0x87);
  host::VideoState blinking_off = blinking;
  blinking_off.blink_on = !blinking.blink_on;
  EXPECT_FALSE(host::SameFrame(blinking, blinking_off));

  host::VideoState cursor = plain;
  cursor.cursor_visible = true;
  host::VideoState cursor_off = cursor;
  cursor_off.cursor_blink_on = false;
  EXPECT_FALSE(host::SameFrame(cursor, cursor_off));
  host::VideoState reshaped = cursor;
  reshaped.cursor_shape = 0x0007;
  EXPECT_FALSE(host::SameFrame(cursor, reshaped));

  host::VideoState graphics;
  graphics.mode = pc::VideoMode::kGraphics320x200;
  graphics.shown.assign(pc::kPixelMemoryBytes, 7);
  host::VideoState graphics_later = graphics;
  graphics_later.blink_on = !graphics.blink_on;
  EXPECT_TRUE(host::SameFrame(graphics, graphics_later));
  graphics_later.dac[3] = 1;
  EXPECT_FALSE(host::SameFrame(graphics, graphics_later));
}

}  // namespace
