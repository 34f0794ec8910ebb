// Arbitrary text pages and DACs through the text renderer and the cell
// encoder, frame after frame (scrolls, display starts moved by a few cells,
// changed cells, blink, fades, cursor moves, a new colour depth), then the
// final page, all into libvterm, the page placed anywhere along a terminal a
// little wider, on one that shifts cells or not. Whatever the cells hold,
// only SGR, cursor moves, erase, scroll, character shifts and cursor modes
// come out: no title, no other mode, no reply, no bell. After each frame the
// terminal shows exactly the picture, glyphs and colours, cursor included,
// and nothing beside it.
#include <fuzzer/FuzzedDataProvider.h>
#include <vterm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/text_renderer.h"
#include "host/video_state.h"
#include "pc/video_adapter.h"

namespace {

using fuzz_support::Check;
using host::terminal::ColourDepth;
using host::terminal::TermGrid;

constexpr int kMostFrames = 8;
// The terminal's columns beside the page, some left of it and the rest right.
constexpr int kSpareColumns = 8;
constexpr int kTerminalColumns = pc::kTextColumns + kSpareColumns;

// libvterm's parser, told every control function of the stream.
class ControlScan {
 public:
  ControlScan() : vt_(vterm_new(pc::kTextRows, pc::kTextColumns)) {
    vterm_set_utf8(vt_, 1);
    vterm_parser_set_callbacks(vt_, &kCallbacks, this);
  }
  ~ControlScan() { vterm_free(vt_); }
  ControlScan(const ControlScan&) = delete;
  ControlScan& operator=(const ControlScan&) = delete;

  // Checks every control function in bytes; line ends only where allowed.
  void Scan(std::string_view bytes, bool line_ends_allowed) {
    line_ends_allowed_ = line_ends_allowed;
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }

 private:
  static int Csi(const char* leader, const long args[], int count, const char* intermediates,
                 char command, void* user) {
    (void)user;
    const std::string_view lead = leader != nullptr ? leader : "";
    const std::string_view between = intermediates != nullptr ? intermediates : "";
    if (between == " ") {
      Check(lead.empty() && command == 'q');  // the cursor's style
    } else if (lead == "?") {
      // Cursor visibility and synchronized output, nothing else.
      Check(between.empty() && (command == 'h' || command == 'l') && count == 1);
      const long mode = CSI_ARG(args[0]);
      Check(mode == 25 || mode == 2026);
    } else {
      Check(lead.empty() && between.empty());
      Check(std::string_view("mHCJrSTP@").find(command) != std::string_view::npos);
      if (command == 'J') Check(count == 1 && CSI_ARG(args[0]) == 2);
    }
    return 1;
  }
  static int Control(unsigned char control, void* user) {
    const auto* self = static_cast<const ControlScan*>(user);
    Check(self->line_ends_allowed_ && (control == '\r' || control == '\n'));
    return 1;
  }
  static int Never(const char*, std::size_t, void*) {
    Check(false);  // ESC sequences other than CSI, OSC, DCS
    return 1;
  }

  static constexpr VTermParserCallbacks kCallbacks{
      .text = [](const char*, std::size_t length, void*) { return static_cast<int>(length); },
      .control = Control,
      .escape = Never,
      .csi = Csi,
      .osc = Never,
      .dcs = Never,
      .resize = nullptr,
  };
  VTerm* vt_;
  bool line_ends_allowed_ = false;
};

// A libvterm screen; any property but the cursor's, a bell or a reply stops.
class Terminal {
 public:
  Terminal() : vt_(vterm_new(pc::kTextRows, kTerminalColumns)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(
        vt_, [](const char*, std::size_t, void*) { Check(false); }, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Reset() {
    vterm_screen_reset(screen_, 1);
    cursor_visible_ = true;
  }
  void Feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  // The screen holds the picture, cell by cell, and its cursor; beside it
  // the blanks the screen was cleared to.
  void CheckShows(const TermGrid& picture) {
    const int left = picture.left - 1;
    for (int row = 0; row < picture.rows; ++row) {
      for (int column = 0; column < kTerminalColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        if (column < left || column >= left + picture.columns) {
          Check(cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
          continue;
        }
        const host::terminal::TermCell& want = picture.At(column - left, row);
        Check(static_cast<char32_t>(cell.chars[0]) == want.glyph);
        Check(Colour(cell.fg, picture.depth) == want.fg);
        Check(Colour(cell.bg, picture.depth) == want.bg);
      }
    }
    Check(cursor_visible_ == picture.cursor_visible);
    if (picture.cursor_visible) {
      VTermPos at{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
      Check(at.col == left + picture.cursor_column - 1 && at.row == picture.cursor_row - 1);
    }
  }

 private:
  // As the encoder names colours: 0xRRGGBB in 24-bit, else the palette index.
  std::uint32_t Colour(VTermColor colour, ColourDepth depth) const {
    if (depth != ColourDepth::kTrueColour) {
      Check(VTERM_COLOR_IS_INDEXED(&colour));
      return colour.indexed.idx;
    }
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return static_cast<std::uint32_t>(colour.rgb.red) << 16 |
           static_cast<std::uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
  }

  static int SetProperty(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
      static_cast<Terminal*>(user)->cursor_visible_ = value->boolean != 0;
    } else {
      Check(property == VTERM_PROP_CURSORBLINK || property == VTERM_PROP_CURSORSHAPE);
    }
    return 1;
  }

  static constexpr VTermScreenCallbacks kCallbacks{
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = SetProperty,
      .bell = [](void*) -> int {
        Check(false);
        return 1;
      },
      .resize = [](int, int, void*) -> int {
        Check(false);
        return 1;
      },
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
};

ColourDepth PickDepth(FuzzedDataProvider& input) {
  return input.PickValueInArray({ColourDepth::kTrueColour, ColourDepth::k256, ColourDepth::k16});
}

void PickCursor(FuzzedDataProvider& input, host::VideoState& state) {
  state.cursor_visible = input.ConsumeBool();
  state.cursor_column = input.ConsumeIntegralInRange(1, pc::kTextColumns);
  state.cursor_row = input.ConsumeIntegralInRange(1, pc::kTextRows);
  state.cursor_shape = input.ConsumeIntegral<std::uint16_t>();
}

// DAC registers hold 6 bits.
void FillDac(FuzzedDataProvider& input, std::span<std::uint8_t> dac) {
  for (std::uint8_t& v : dac) v = input.ConsumeIntegral<std::uint8_t>() & 0x3F;
}

// One change between frames, as programs make them.
void Change(FuzzedDataProvider& input, host::VideoState& state, ColourDepth& depth) {
  auto& shown = state.shown;
  switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: {  // the page scrolls by whole rows, new rows come in
      const int rows = input.ConsumeIntegralInRange(-pc::kTextRows + 1, pc::kTextRows - 1);
      const auto shift = static_cast<long>(std::abs(rows)) * pc::kTextRowBytes;
      if (rows > 0) std::rotate(shown.begin(), shown.begin() + shift, shown.end());
      if (rows < 0) std::rotate(shown.begin(), shown.end() - shift, shown.end());
      break;
    }
    case 6: {  // the display start moves by a few cells, as the roll moves it
      const int cells = input.ConsumeIntegralInRange(-10, 10);
      const auto shift = static_cast<long>(std::abs(cells)) * 2;
      if (cells > 0) std::rotate(shown.begin(), shown.begin() + shift, shown.end());
      if (cells < 0) std::rotate(shown.begin(), shown.end() - shift, shown.end());
      break;
    }
    case 1: {  // a run of cells is written
      const auto at = input.ConsumeIntegralInRange<std::size_t>(0, shown.size() - 1);
      const std::string bytes = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 200));
      std::copy_n(bytes.begin(), std::min(bytes.size(), shown.size() - at), shown.begin() + at);
      break;
    }
    case 2:
      state.blink_on = !state.blink_on;
      break;
    case 3: {  // part of the DAC, as a fade step writes it
      const auto first = input.ConsumeIntegralInRange<std::size_t>(0, state.dac.size() - 1);
      const auto count = input.ConsumeIntegralInRange<std::size_t>(0, state.dac.size() - first);
      FillDac(input, std::span(state.dac).subspan(first, count));
      break;
    }
    case 4:
      PickCursor(input, state);
      break;
    default:
      depth = PickDepth(input);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ControlScan scan;
  static Terminal terminal;
  terminal.Reset();
  FuzzedDataProvider input(data, size);

  host::VideoState state;
  ColourDepth depth = PickDepth(input);
  const int left = input.ConsumeIntegralInRange(1, kSpareColumns + 1);
  const bool shifts_cells = input.ConsumeBool();
  const auto prompt = input.PickValueInArray(
      {host::terminal::PromptPlace::kAtCursor, host::terminal::PromptPlace::kBelow});
  state.blink_on = input.ConsumeBool();
  PickCursor(input, state);
  // The DAC, then the page, from the front of the input; the rest from its end.
  const std::vector<std::uint8_t> dac = input.ConsumeBytes<std::uint8_t>(state.dac.size());
  std::ranges::transform(dac, state.dac.begin(), [](std::uint8_t v) { return v & 0x3F; });
  state.shown = input.ConsumeBytes<std::uint8_t>(pc::kTextPageBytes);
  state.shown.resize(pc::kTextPageBytes, 0x07);

  host::terminal::TerminalScreen before;
  TermGrid picture;
  for (int frame = 0; frame < kMostFrames; ++frame) {
    if (frame > 0) {
      if (input.remaining_bytes() == 0) break;
      Change(input, state, depth);
    }
    host::terminal::ComposeTextPicture(state, depth, picture);
    picture.left = left;
    picture.shifts_cells = shifts_cells;
    std::string bytes;
    host::terminal::EncodeFrame(picture, before, bytes);
    bytes = host::terminal::Synchronized(bytes);
    scan.Scan(bytes, false);
    terminal.Feed(bytes);
    terminal.CheckShows(picture);
  }

  std::string last;
  host::terminal::EncodeFinalPage(picture, last, pc::kTextColumns, prompt);
  scan.Scan(last, true);
  terminal.Feed(last);
  return 0;
}
