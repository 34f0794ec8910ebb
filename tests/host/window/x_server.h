// A private X server (Xvfb) for the window's tests, and what a test does on
// it: find a program's window, read its pixels, close it as a window manager
// would, type into it with xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace testing_support {

// Generous: sanitizer builds on a busy machine start slowly.
inline constexpr std::chrono::seconds kXHangGuard{90};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel
};

class XServer {
 public:
  // Starts Xvfb on a free display number with a 1024x768 screen of 24-bit
  // colour and no key repeat; Error() says why when it could not.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return connection_ != nullptr; }
  const std::string& Error() const { return error_; }
  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

  // The mapped top-level window titled title, once there is one; 0 if none
  // came within the guard.
  unsigned long WaitForWindow(const std::string& title);
  // Whether a window of that title is mapped now.
  bool HasWindow(const std::string& title);
  // The window's pixels as they are on the screen now.
  std::optional<Screenshot> Capture(unsigned long window);
  // Asks the window to close, as a window manager's close button does.
  void RequestClose(unsigned long window);
  // Destroys the window under its program, as a window manager's kill or
  // xdotool windowclose does.
  void DestroyWindow(unsigned long window);
  // Gives the window the keyboard and types the xdotool key names into it,
  // one after the other; false if xdotool failed.
  bool TypeKeys(unsigned long window, const std::vector<std::string>& keys);

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
  _XDisplay* connection_ = nullptr;
};

}  // namespace testing_support
