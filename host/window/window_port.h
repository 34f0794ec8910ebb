// What the window display needs of a window and of the wall clock: SDL's
// window, in the module loaded when the window is chosen, or a scripted one
// in tests, where the wall moves only while the display waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/key_press.h"

namespace host::window {

using WallTime = std::chrono::steady_clock::time_point;

// What the person did to the window.
struct WindowEvent {
  enum class Kind {
    kPress,      // a key with a word of its own: press
    kCharacter,  // a printable character typed, as the person's layout made it: character
    kCtrlBreak,  // Ctrl+C or Ctrl+Break
    kRedraw,     // uncovered, resized or made full screen: the picture is drawn again
    kClosed,     // closed, or destroyed by another program
  };
  Kind kind = Kind::kPress;
  pc::KeyPress press{};
  char character = 0;
};

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Waits until the person acts or timeout_ms pass, whichever comes first
  // (0: takes only what is there already), and appends what they did.
  virtual void WaitForEvents(int timeout_ms, std::vector<WindowEvent>& events) = 0;
  virtual WallTime Now() const = 0;
  // Shows a picture of width x height dots, 3 bytes a dot (red, green,
  // blue), row by row, at 4:3; or, without one, the last again.
  virtual void Show(std::span<const std::uint8_t> rgb, int width, int height) = 0;
  virtual void ShowAgain() = 0;
  // How often the screen under the window refreshes, in microseconds.
  virtual std::int64_t RefreshPeriodUs() const = 0;
  virtual void SetTitle(std::string_view title) = 0;
  // Sounds a square wave of this frequency for this long, quietly; nothing
  // where there is no sound to be had.
  virtual void PlayTone(double frequency_hz, std::int64_t length_us) = 0;
};

// The module's one entry, looked up by kOpenWindowSymbol: opens a window
// titled title into window, or says in one line in error why it could not.
using OpenWindowFunction = void (*)(std::string_view title, std::unique_ptr<WindowPort>& window,
                                    std::string& error);
inline constexpr char kOpenWindowSymbol[] = "kb_open_window";

}  // namespace host::window
