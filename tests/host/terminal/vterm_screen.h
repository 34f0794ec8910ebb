// A real terminal emulator (libvterm) to feed the display's bytes into.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

struct ScreenCell {
  char32_t glyph = 0;
  VTermColor fg{};
  VTermColor bg{};
};

class VTermScreen {
 public:
  VTermScreen(int rows, int columns);
  ~VTermScreen();
  VTermScreen(const VTermScreen&) = delete;
  VTermScreen& operator=(const VTermScreen&) = delete;

  // The colours shown where the stream set none (a light theme: dark on
  // white); clears the screen.
  void SetDefaultColours(std::uint32_t fg_rgb, std::uint32_t bg_rgb);
  void Feed(std::string_view bytes);
  ScreenCell Cell(int column, int row) const;  // from 0
  // Colours as RGB, whatever form the stream set them in.
  std::uint32_t Rgb(VTermColor colour) const;
  VTermPos Cursor() const;
  bool CursorVisible() const { return cursor_visible_; }
  // Anything the stream made the terminal say back, set as a title, or hand to
  // its clipboard: a display must never cause these.
  const std::string& Replies() const { return replies_; }
  const std::string& Title() const { return title_; }

 private:
  VTerm* vt_ = nullptr;
  ::VTermScreen* screen_ = nullptr;
  std::string replies_;
  std::string title_;
  bool cursor_visible_ = true;
};

// Every control function a byte stream holds, as libvterm's parser sees them.
struct StreamScan {
  int osc = 0;
  int dcs = 0;
  int escapes = 0;                      // ESC sequences that are not CSI
  std::vector<std::string> csi;         // leader + final, e.g. "?h", "m", "H"
  std::vector<unsigned char> controls;  // C0 and C1 controls other than ESC
};
StreamScan ScanStream(std::string_view bytes);

}  // namespace terminal_test
