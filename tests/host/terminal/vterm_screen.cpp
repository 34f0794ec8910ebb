/*
 * Wraps libvterm so tests can feed a display's bytes into a real terminal and read back what it
 * did. The constructor builds the terminal, collects any bytes it sends back into replies_, and
 * installs a screen callback that records title or icon-name changes and cursor visibility. Feed
 * writes bytes in, and Cell, Cursor and Rgb read the resulting screen. ScanStream does not draw
 * anything: it runs only libvterm's parser over a stream and counts each kind of control function
 * it meets.
 */
#include "tests/host/terminal/vterm_screen.h"

#include <cstring>

namespace terminal_test {

namespace {

void OnOutput(const char* bytes, size_t length, void* user) {
  static_cast<std::string*>(user)->append(bytes, length);
}

struct PropSink {
  std::string* title;
  bool* cursor_visible;
};

}  // namespace

VTermScreen::VTermScreen(int rows, int columns) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, OnOutput, &replies_);
  screen_ = vterm_obtain_screen(vt_);
  // Static so the struct outlives the constructor, because the screen keeps a pointer to it. Every
  // instance shares it, but each one passes its own this as user.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) -> int {
    auto* self = static_cast<VTermScreen*>(user);
    if (prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME) {
      // Appends rather than replaces, so every title and icon name the stream sets piles up in
      // title_, and an empty Title() means none was set. A null string adds nothing.
      self->title_ += value->string != nullptr ? value->string : "";
    }
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    return 1;
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // A hard reset after the callbacks are installed, so the screen starts from its power-on state
  // with this object receiving events.
  vterm_screen_reset(screen_, 1);
}

VTermScreen::~VTermScreen() {
  vterm_free(vt_);
}

void VTermScreen::SetDefaultColours(std::uint32_t fg_rgb, std::uint32_t bg_rgb) {
  const auto colour = [](std::uint32_t rgb) {
    VTermColor c{};
    // Splits 0xRRGGBB by shifting and truncating to 8 bits, e.g. 0x336699 becomes red 0x33, green
    // 0x66 and blue 0x99.
    vterm_color_rgb(&c, static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb));
    return c;
  };
  const VTermColor fg = colour(fg_rgb);
  const VTermColor bg = colour(bg_rgb);
  vterm_state_set_default_colors(vterm_obtain_state(vt_), &fg, &bg);
  // Cells take the default as they are erased: the screen starts again.
  vterm_screen_reset(screen_, 1);
}

void VTermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  // Flushes pending damage after each write so no change is left buffered when the screen is read.
  vterm_screen_flush_damage(screen_);
}

ScreenCell VTermScreen::Cell(int column, int row) const {
  VTermScreenCell cell{};
  // VTermPos is {row, column}, the reverse of this method's argument order.
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  // Keeps only the first code point of the cell and leaves the colours in libvterm's form, for Rgb
  // to convert.
  return ScreenCell{static_cast<char32_t>(cell.chars[0]), cell.fg, cell.bg};
}

std::uint32_t VTermScreen::Rgb(VTermColor colour) const {
  // Converts the copy in place, so indexed or default colours also come back as 0xRRGGBB.
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return static_cast<std::uint32_t>(colour.rgb.red) << 16 |
         static_cast<std::uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
}

VTermPos VTermScreen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos;
}

StreamScan ScanStream(std::string_view bytes) {
  StreamScan scan;
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  // The parser keeps this pointer, so the table is static. Text and escape callbacks return the
  // length to consume all of it, and only counts are recorded.
  static const VTermParserCallbacks callbacks{
      .text = [](const char*, size_t length, void*) -> int { return static_cast<int>(length); },
      .control = [](unsigned char control, void* user) -> int {
        static_cast<StreamScan*>(user)->controls.push_back(control);
        return 1;
      },
      .escape = [](const char*, size_t length, void* user) -> int {
        ++static_cast<StreamScan*>(user)->escapes;
        return static_cast<int>(length);
      },
      .csi = [](const char* leader, const long[], int, const char* intermed, char command,
                void* user) -> int {
        // Leader, intermediates and final byte make the name, e.g. "?" and 'h' give "?h".
        // Parameters are dropped.
        std::string name = leader != nullptr ? leader : "";
        if (intermed != nullptr) name += intermed;
        name += command;
        static_cast<StreamScan*>(user)->csi.push_back(name);
        return 1;
      },
      .osc = [](const char*, size_t, void* user) -> int {
        ++static_cast<StreamScan*>(user)->osc;
        return 1;
      },
      .dcs = [](const char*, size_t, void* user) -> int {
        ++static_cast<StreamScan*>(user)->dcs;
        return 1;
      },
      .resize = nullptr,
  };
  vterm_parser_set_callbacks(vt, &callbacks, &scan);
  vterm_input_write(vt, bytes.data(), bytes.size());
  // The terminal is freed before returning, and the counts are returned by value.
  vterm_free(vt);
  return scan;
}

}  // namespace terminal_test
