// What SDL does not tell of a window on X11: that another program destroyed
// it (a window manager's kill, xdotool windowclose), and whether a window
// manager runs at all to make it full screen.
#pragma once

#include <SDL.h>

namespace host::window {

// Puts the watch's error handler in front of Xlib's, which prints the error
// and ends the process: errors about the window once it is gone are the
// sign it was destroyed. Called before SDL opens its display, so SDL, which
// puts its own handler in front and the one it found back at its end, keeps
// the watch's for the errors its last requests get.
void WatchX11Errors();

class X11Watch {
 public:
  // The window SDL made, on X11; on another system the watch sees nothing.
  // Errors about it stay the watch's after it is gone, while SDL takes it
  // down, until the connection closes. The watch sees the X server's events
  // as SDL passes them on, and lets only the window's destruction through to
  // the queue: the rest (the pointer's moves among them) would wake the
  // display for nothing.
  explicit X11Watch(SDL_Window* window);
  ~X11Watch();
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;

  // Whether the window was destroyed by someone else.
  bool Gone() const;
  // Whether a window manager that can make windows full screen runs.
  bool WindowManagerRuns() const;

 private:
  // Looks at an event SDL passes on from the X server: a destroy of the window?
  void See(const SDL_SysWMmsg& message);
  static int Filter(void* watch, SDL_Event* event);

  void* display_ = nullptr;  // the X connection, when on X11
  unsigned long window_ = 0;
};

}  // namespace host::window
