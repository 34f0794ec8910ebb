// The text page through the renderer and encoder into a real terminal emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/text_renderer.h"
#include "pc/code_page_437.h"
#include "pc/video_adapter.h"
#include "tests/host/terminal/vterm_screen.h"

namespace {

using host::terminal::ColourDepth;
using terminal_test::VTermScreen;

// A page where every byte value appears and attributes' nibbles differ, so a
// swapped foreground and background or a dropped bright bit shows.
host::VideoState ColourfulPage() {
  host::VideoState state;
  state.mode = pc::VideoMode::kText80x25;
  state.shown.resize(pc::kTextPageBytes);
  for (std::size_t i = 0; i < 2000; ++i) {
    state.shown[i * 2] = static_cast<std::uint8_t>(i * 7 + i / 80);
    state.shown[i * 2 + 1] = static_cast<std::uint8_t>((i * 13 + 1) % 0x80);
  }
  // R, G and B all different in every entry the text colours use.
  for (std::size_t entry = 0; entry < 256; ++entry) {
    state.dac[entry * 3] = static_cast<std::uint8_t>(entry * 5 % 64);
    state.dac[entry * 3 + 1] = static_cast<std::uint8_t>((entry * 11 + 7) % 64);
    state.dac[entry * 3 + 2] = static_cast<std::uint8_t>((entry * 23 + 40) % 64);
  }
  state.cursor_visible = true;
  state.cursor_column = 12;
  state.cursor_row = 7;
  state.cursor_shape = 0x0607;
  return state;
}

std::uint32_t DacRgb(const host::VideoState& state, int colour) {
  const std::size_t entry = pc::TextColourDacIndex(static_cast<std::uint8_t>(colour)) * 3u;
  return static_cast<std::uint32_t>(pc::DacTo8Bit(state.dac[entry])) << 16 |
         static_cast<std::uint32_t>(pc::DacTo8Bit(state.dac[entry + 1])) << 8 |
         pc::DacTo8Bit(state.dac[entry + 2]);
}

// The terminal shows what the adapter shows, from its column left on: every
// glyph and both colours, in 24-bit colour; differing cells listed with their
// position and attribute.
void ExpectScreenShows(const VTermScreen& term, const host::VideoState& state, int left = 0) {
  int mismatches = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * 80 + column);
      const std::uint8_t byte = state.shown[i * 2];
      const std::uint8_t attribute = state.shown[i * 2 + 1];
      const bool hidden = (attribute & 0x80) != 0 && !state.blink_on;
      const char32_t glyph = hidden ? U' ' : pc::kCodePage437[byte];
      const terminal_test::ScreenCell cell = term.Cell(left + column, row);
      const std::uint32_t bg = DacRgb(state, (attribute >> 4) & 7);
      const std::uint32_t fg = hidden ? bg : DacRgb(state, attribute & 0x0F);
      if (cell.glyph != glyph || term.Rgb(cell.fg) != fg || term.Rgb(cell.bg) != bg) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "column " << column + 1 << " row " << row + 1 << " byte " << int{byte}
                        << " attribute " << std::hex << int{attribute} << ": shows U+"
                        << std::uint32_t{cell.glyph} << " fg " << term.Rgb(cell.fg) << " bg "
                        << term.Rgb(cell.bg) << ", wanted U+" << std::uint32_t{glyph} << " fg "
                        << fg << " bg " << bg;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct Encoder {
  host::terminal::TerminalScreen screen;
  host::terminal::TermGrid picture;
  ColourDepth depth = ColourDepth::kTrueColour;
  int terminal_columns = 80;
  bool shifts_cells = false;

  std::string Frame(const host::VideoState& state) {
    host::terminal::ComposeTextPicture(state, depth, picture);
    host::terminal::FitTextPicture(terminal_columns, 25, picture);
    picture.shifts_cells = shifts_cells;
    std::string out;
    host::terminal::EncodeFrame(picture, screen, out);
    return out;
  }
};

TEST(TextRendererTest, SequenceOfFramesLeavesTheTerminalShowingEachPage) {
  VTermScreen term(30, 100);
  Encoder encoder;
  host::VideoState state = ColourfulPage();

  const std::string full = encoder.Frame(state);
  term.Feed(full);
  ExpectScreenShows(term, state);
  EXPECT_EQ(term.Cursor().row, 6);
  EXPECT_EQ(term.Cursor().col, 11);
  EXPECT_TRUE(term.CursorVisible());

  // The pager's Down: the page moves up a row and a new row comes in below.
  std::rotate(state.shown.begin(), state.shown.begin() + 160, state.shown.end());
  for (std::size_t i = 0; i < 80; ++i) {
    state.shown[3840 + i * 2] = static_cast<std::uint8_t>('A' + i % 26);
    state.shown[3840 + i * 2 + 1] = 0x5E;
  }
  const std::string scroll_up = encoder.Frame(state);
  term.Feed(scroll_up);
  ExpectScreenShows(term, state);
  EXPECT_NE(scroll_up.find("\x1b[S"), std::string::npos);
  EXPECT_LT(scroll_up.size(), full.size() / 10) << "a one-row scroll resends the page";

  // And back: the page moves down two rows.
  std::rotate(state.shown.begin(), state.shown.end() - 320, state.shown.end());
  const std::string scroll_down = encoder.Frame(state);
  term.Feed(scroll_down);
  ExpectScreenShows(term, state);
  EXPECT_NE(scroll_down.find("\x1b[2T"), std::string::npos);

  // A few cells change, some of them to blink, and the cursor moves.
  for (const std::size_t i : {0u, 81u, 1000u, 1999u}) {
    state.shown[i * 2] = 0xDB;
    state.shown[i * 2 + 1] = static_cast<std::uint8_t>(0x80 | (i % 0x80));
  }
  state.cursor_column = 80;
  state.cursor_row = 25;
  const std::string few = encoder.Frame(state);
  term.Feed(few);
  ExpectScreenShows(term, state);
  EXPECT_LT(few.size(), 400u);
  EXPECT_EQ(term.Cursor().row, 24);
  EXPECT_EQ(term.Cursor().col, 79);

  // The blink phase turns: blinking characters vanish, nothing else is sent.
  state.blink_on = false;
  const std::string blink = encoder.Frame(state);
  term.Feed(blink);
  ExpectScreenShows(term, state);

  // One step of a fade: every DAC value halved recolours the whole page.
  for (std::uint8_t& v : state.dac) v = static_cast<std::uint8_t>(v / 2);
  term.Feed(encoder.Frame(state));
  ExpectScreenShows(term, state);

  // The cursor hidden by the CRTC is hidden on the terminal.
  state.cursor_visible = false;
  term.Feed(encoder.Frame(state));
  EXPECT_FALSE(term.CursorVisible());

  // Nothing changed: nothing sent.
  EXPECT_EQ(encoder.Frame(state), "");
  EXPECT_EQ(term.Replies(), "");
}

// The page as a display start moved on by cells (back, when negative) shows
// it: each row the next cells of text memory, new ones coming in at an edge.
host::VideoState MovedAlong(const host::VideoState& state, int cells) {
  host::VideoState moved = state;
  const auto bytes = static_cast<long>(std::abs(cells)) * 2;
  if (cells > 0) {
    std::rotate(moved.shown.begin(), moved.shown.begin() + bytes, moved.shown.end());
  } else {
    std::rotate(moved.shown.begin(), moved.shown.end() - bytes, moved.shown.end());
  }
  return moved;
}

// The roll: a new display start moves every row along by a cell or a few.
// A terminal that deletes and inserts characters shifts the rows and gets
// only the cells that came in; one that cannot gets every cell again. What
// lies beside a centred page stays blank in the terminal's own colours,
// rows scrolled in included.
TEST(TextRendererTest, RowsMovedAlongAreShiftedWhereTheTerminalCan) {
  struct Case {
    int cells;
    int terminal_columns;
    bool shifts;
  };
  // Whole rows (80 cells) scroll the terminal instead.
  const Case cases[] = {{1, 80, true},   {-1, 80, true},    {3, 80, true},  {1, 100, true},
                        {-1, 100, true}, {-8, 100, true},   {1, 80, false}, {-1, 100, false},
                        {80, 100, true}, {-160, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells at " + std::to_string(c.terminal_columns) +
                 (c.shifts ? " columns, shifting" : " columns, not shifting"));
    VTermScreen term(25, c.terminal_columns);
    Encoder encoder;
    encoder.terminal_columns = c.terminal_columns;
    encoder.shifts_cells = c.shifts;
    const int left = (c.terminal_columns - 80) / 2;
    const host::VideoState state = ColourfulPage();
    const std::string full = encoder.Frame(state);
    term.Feed(full);

    const host::VideoState moved = MovedAlong(state, c.cells);
    const std::string step = encoder.Frame(moved);
    term.Feed(step);
    ExpectScreenShows(term, moved, left);
    for (int row = 0; row < 25; ++row) {
      for (const int column : {0, left - 1, left + 80, c.terminal_columns - 1}) {
        if (column < 0 || column >= c.terminal_columns || (column >= left && column < left + 80))
          continue;
        const terminal_test::ScreenCell cell = term.Cell(column, row);
        EXPECT_TRUE(cell.glyph == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
            << "beside the page: column " << column + 1 << " row " << row + 1;
      }
    }
    const std::vector<std::string> controls = terminal_test::ScanStream(step).csi;
    const bool shifted =
        std::ranges::count(controls, "P") > 0 && std::ranges::count(controls, "@") > 0;
    EXPECT_EQ(shifted, c.shifts && std::abs(c.cells) < 80);
    if (c.shifts || std::abs(c.cells) >= 80) {
      EXPECT_LT(step.size(), full.size() / 4) << "the rows were written again";
    }
  }
}

// The terminal's cursor follows the scan lines the window draws: a shape
// that shows no line shows no cursor, one reaching into the cell's top half
// is a block, any other an underline.
TEST(TextRendererTest, TheCursorsStyleComesFromItsScanLines) {
  using host::terminal::CursorStyle;
  struct Case {
    std::uint16_t shape;
    bool visible;
    CursorStyle style;
  };
  const Case cases[] = {
      {0x0607, true, CursorStyle::kUnderline},  // the BIOS's own, lines 13-14
      {0x0506, true, CursorStyle::kUnderline},  // kelvix's closing cursor
      {0x0007, true, CursorStyle::kBlock},      // the whole cell
      {0x0103, true, CursorStyle::kBlock},      // three lines at the top
      {0x0407, true, CursorStyle::kUnderline},  // the bottom half
      {0x2607, false, CursorStyle::kUnderline},
      {0x0700, false, CursorStyle::kUnderline},  // a start below the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    host::VideoState state = ColourfulPage();
    state.cursor_shape = c.shape;
    host::terminal::TermGrid picture;
    host::terminal::ComposeTextPicture(state, ColourDepth::kTrueColour, picture);
    EXPECT_EQ(picture.cursor_visible, c.visible);
    if (c.visible) {
      EXPECT_EQ(picture.cursor_style, c.style);
    }
  }
}

// Fewer colours: each cell carries the palette colour nearest to its DAC colour.
TEST(TextRendererTest, PaletteDepthsSendTheNearestColour) {
  for (const ColourDepth depth : {ColourDepth::k256, ColourDepth::k16}) {
    SCOPED_TRACE(depth == ColourDepth::k256 ? "256 colours" : "16 colours");
    VTermScreen term(25, 80);
    Encoder encoder;
    encoder.depth = depth;
    const host::VideoState state = ColourfulPage();
    term.Feed(encoder.Frame(state));
    int mismatches = 0;
    for (int i = 0; i < 2000; ++i) {
      const std::uint8_t attribute = state.shown[static_cast<std::size_t>(i) * 2 + 1];
      const auto rgb = [&](int colour) {
        const std::uint32_t packed = DacRgb(state, colour);
        return host::Rgb{static_cast<std::uint8_t>(packed >> 16),
                         static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed)};
      };
      const terminal_test::ScreenCell cell = term.Cell(i % 80, i / 80);
      const bool ok =
          VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg) &&
          cell.fg.indexed.idx == host::terminal::TerminalColour(rgb(attribute & 15), depth) &&
          cell.bg.indexed.idx == host::terminal::TerminalColour(rgb(attribute >> 4 & 7), depth);
      if (!ok && ++mismatches <= 3)
        ADD_FAILURE() << "cell " << i << " attribute " << int{attribute};
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(TextRendererTest, NearestPaletteColours) {
  struct Case {
    host::Rgb rgb;
    ColourDepth depth;
    std::uint32_t want;
  };
  const Case cases[] = {
      {{0, 0, 0}, ColourDepth::k256, 16},
      {{255, 255, 255}, ColourDepth::k256, 231},
      {{255, 0, 0}, ColourDepth::k256, 196},
      {{128, 128, 128}, ColourDepth::k256, 244},
      {{0, 0, 170}, ColourDepth::k16, 4},
      {{170, 85, 0}, ColourDepth::k16, 3},
      {{255, 255, 85}, ColourDepth::k16, 11},
      {{20, 20, 20}, ColourDepth::k16, 0},
      {{0x12, 0x34, 0x56}, ColourDepth::kTrueColour, 0x123456},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::terminal::TerminalColour(c.rgb, c.depth), c.want)
        << int{c.rgb.r} << "," << int{c.rgb.g} << "," << int{c.rgb.b};
  }
  EXPECT_EQ(host::terminal::DetectColourDepth("truecolor", "xterm"), ColourDepth::kTrueColour);
  EXPECT_EQ(host::terminal::DetectColourDepth("24bit", nullptr), ColourDepth::kTrueColour);
  EXPECT_EQ(host::terminal::DetectColourDepth(nullptr, "tmux-256color"), ColourDepth::k256);
  EXPECT_EQ(host::terminal::DetectColourDepth("", "linux"), ColourDepth::k16);
}

// Art files and their SAUCE titles are untrusted: whatever bytes they put in
// text memory reach the terminal only as glyphs, never as control functions.
TEST(TextRendererTest, HostileCellBytesNeverBecomeControlFunctions) {
  const std::string hostile =
      "\x1b]0;owned title\x07\x1b]52;c;SGVsbG8=\x07\x1b[6n\x1bPq#0;2;0;0;0\x1b\\"
      "\x9b"
      "6n\x9d"
      "0;t\x9c\x90q\x9c\x07\x08\r\n\x0e\x0f\x7f\x1b[2J\x1b[?1049l\x1b"
      "c";
  host::VideoState state = ColourfulPage();
  for (std::size_t i = 0; i < 2000; ++i) {
    state.shown[i * 2] = static_cast<std::uint8_t>(hostile[i % hostile.size()]);
  }
  Encoder encoder;
  std::string stream = encoder.Frame(state);
  host::terminal::TermGrid page;
  host::terminal::ComposeTextPicture(state, ColourDepth::kTrueColour, page);
  page.cursor_row = 25;
  host::terminal::EncodeFinalPage(page, stream);

  const terminal_test::StreamScan scan = terminal_test::ScanStream(stream);
  EXPECT_EQ(scan.osc, 0);
  EXPECT_EQ(scan.dcs, 0);
  EXPECT_EQ(scan.escapes, 0);
  for (const std::string& csi : scan.csi) {
    EXPECT_TRUE(csi == "m" || csi == "H" || csi == "C" || csi == "J" || csi == "?h" ||
                csi == "?l" || csi == " q")
        << "unexpected control function CSI " << csi;
  }
  // Only the final page's own line ends.
  for (const unsigned char c : scan.controls) EXPECT_TRUE(c == '\r' || c == '\n') << int{c};

  VTermScreen term(30, 100);
  term.Feed(encoder.Frame(state));
  EXPECT_EQ(term.Title(), "");
  EXPECT_EQ(term.Replies(), "");
}

// A final page over rows the terminal's own (light) background would show
// through: a title in yellow on blue, a lone 'x', a blank row, then the
// prompt's row with "ab" before the cursor at column 5 and "tail" after it;
// below it a row that is not the prompt's to see.
host::VideoState FinalPageState() {
  host::VideoState state;
  state.shown.assign(pc::kTextPageBytes, 0);
  for (std::size_t i = 0; i < pc::kTextCells; ++i) {
    state.shown[i * 2] = ' ';
    state.shown[i * 2 + 1] = 0x07;
  }
  state.dac = pc::DefaultTextDac();
  const auto put = [&](int column, int row, std::string_view text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t cell = static_cast<std::size_t>((row - 1) * 80 + column - 1) + i;
      state.shown[cell * 2] = static_cast<std::uint8_t>(text[i]);
      state.shown[cell * 2 + 1] = attribute;
    }
  };
  put(1, 1, "Thanks for watching", 0x1E);
  put(3, 2, "x", 0x07);
  put(1, 4, "ab", 0x07);
  put(30, 4, "tail", 0x07);
  put(1, 5, "below the prompt", 0x07);
  state.cursor_column = 5;
  state.cursor_row = 4;
  return state;
}

// The page is the PC's screen on any terminal: on a light one every cell of
// its rows shows its own colours, black included. The prompt's line keeps
// what the program left on it and leaves the rest to the prompt; a run cut
// short leaves its cursor's row whole too and the prompt a fresh line.
TEST(TextRendererTest, FinalPageShowsEveryCellWhateverTheTerminalsBackground) {
  using host::terminal::PromptPlace;
  constexpr std::uint32_t kPaper = 0xF0F0E0;  // the light theme's background
  struct Case {
    const char* name;
    PromptPlace prompt;
    int whole_rows;  // rows shown in full from the top
    VTermPos cursor;
  };
  for (const Case& c : {Case{"the program ended", PromptPlace::kAtCursor, 3, {3, 4}},
                        Case{"the run was cut short", PromptPlace::kBelow, 4, {4, 0}}}) {
    SCOPED_TRACE(c.name);
    host::terminal::TermGrid page;
    host::terminal::ComposeTextPicture(FinalPageState(), ColourDepth::kTrueColour, page);
    std::string out;
    host::terminal::EncodeFinalPage(page, out, 80, c.prompt);

    VTermScreen term(10, 80);
    term.SetDefaultColours(0x202020, kPaper);
    term.Feed(out);
    for (int row = 0; row < c.whole_rows; ++row) {
      for (int column = 0; column < 80; ++column) {
        const terminal_test::ScreenCell cell = term.Cell(column, row);
        ASSERT_EQ(term.Rgb(cell.bg), row == 0 && column < 19 ? 0x0000AAu : 0x000000u)
            << "column " << column + 1 << " row " << row + 1;
      }
    }
    EXPECT_EQ(term.Cell(0, 0).glyph, U'T');
    EXPECT_EQ(term.Rgb(term.Cell(0, 0).fg), 0xFFFF55u);
    EXPECT_EQ(term.Cell(2, 1).glyph, U'x');
    EXPECT_EQ(term.Cell(29, 3).glyph, U't');
    EXPECT_EQ(term.Cursor().row, c.cursor.row);
    EXPECT_EQ(term.Cursor().col, c.cursor.col);
    if (c.prompt == PromptPlace::kAtCursor) {
      // Before the cursor and up to the tail, the page; after it, the prompt's.
      EXPECT_EQ(term.Rgb(term.Cell(3, 3).bg), 0x000000u);
      EXPECT_EQ(term.Rgb(term.Cell(20, 3).bg), 0x000000u);
      EXPECT_EQ(term.Rgb(term.Cell(33, 3).bg), kPaper);
    }
    // Nothing below the cursor's row.
    EXPECT_EQ(term.Cell(0, 4).glyph, U'\0');
    EXPECT_EQ(term.Rgb(term.Cell(0, 4).bg), kPaper);
  }
}

TEST(TextRendererTest, FinalPageIsCutToANarrowerTerminal) {
  host::VideoState state;
  state.shown.assign(pc::kTextPageBytes, 0);
  for (std::size_t i = 0; i < 2000; ++i) {
    state.shown[i * 2] = static_cast<std::uint8_t>('A' + i / 80);  // row 1 all 'A', row 2 'B'
    state.shown[i * 2 + 1] = 0x07;
  }
  state.dac = pc::DefaultTextDac();
  state.cursor_column = 70;
  state.cursor_row = 3;
  host::terminal::TermGrid page;
  host::terminal::ComposeTextPicture(state, ColourDepth::kTrueColour, page);
  std::string out;
  host::terminal::EncodeFinalPage(page, out, 60);

  VTermScreen term(10, 60);  // wraps at its edge, as a terminal at the prompt does
  term.Feed(out);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(term.Cell(0, row).glyph, U'A' + static_cast<char32_t>(row)) << "row " << row;
    EXPECT_EQ(term.Cell(59, row).glyph, U'A' + static_cast<char32_t>(row)) << "row " << row;
  }
  EXPECT_EQ(term.Cursor().row, 2);
  EXPECT_EQ(term.Cursor().col, 59);
}

// Without UTF-8 every glyph is sent as an ASCII stand-in: shades, boxes and
// blocks as characters that look like them, never raw bytes above 7Fh.
TEST(TextRendererTest, AsciiCharsetSendsStandInsOnly) {
  host::VideoState state = ColourfulPage();
  host::terminal::TermGrid picture;
  host::terminal::ComposeTextPicture(state, ColourDepth::k16, picture);
  picture.charset = host::terminal::Charset::kAscii;
  host::terminal::TerminalScreen screen;
  std::string out;
  host::terminal::EncodeFrame(picture, screen, out);
  host::terminal::EncodeFinalPage(picture, out);
  EXPECT_TRUE(
      std::ranges::all_of(out, [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  struct Case {
    char32_t glyph;
    char ascii;
  };
  for (const Case& c :
       {Case{U'A', 'A'}, Case{U'\u2591', '.'}, Case{U'\u2593', '#'}, Case{U'\u2502', '|'},
        Case{U'\u2550', '='}, Case{U'\u2554', '+'}, Case{U'\u2588', '#'}, Case{U'\u2580', '"'},
        Case{U'\u00E9', 'e'}, Case{U'\u00DF', 'B'}, Case{U'\u25A0', '#'}, Case{U'\u4E00', '?'}}) {
    std::string one;
    host::terminal::AppendPrintable(one, c.glyph, host::terminal::Charset::kAscii);
    EXPECT_EQ(one, std::string(1, c.ascii)) << static_cast<std::uint32_t>(c.glyph);
  }
}

}  // namespace
