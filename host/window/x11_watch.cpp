#include "host/window/x11_watch.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host::window {

namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);

// One window a process: the handler's state is the process's, as the handler is.
XErrorHandlerFunction previous_handler = nullptr;
Window watched_window = 0;
bool window_gone = false;
bool probing = false;  // a question whose answer may be a missing window

// Errors naming the window, and every missing window or drawable once it is
// gone (SDL asks after its parent too), end nothing: they say it was destroyed.
int OnXError(Display* display, XErrorEvent* error) {
  const bool about_window = watched_window != 0 && error->resourceid == watched_window;
  const bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (probing && missing) return 0;
  if (about_window || (window_gone && missing)) {
    window_gone = true;
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void WatchX11Errors() {
  if (previous_handler != nullptr) return;
  previous_handler = XSetErrorHandler(OnXError);
}

X11Watch::X11Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  watched_window = window_;
  window_gone = false;
  // The X server's events reach the program only through SDL, as these.
  SDL_SetEventFilter(Filter, this);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

X11Watch::~X11Watch() {
  if (display_ == nullptr) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  SDL_SetEventFilter(nullptr, nullptr);
}

int X11Watch::Filter(void* watch, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  auto& self = *static_cast<X11Watch*>(watch);
  self.See(*event->syswm.msg);
  return self.Gone() ? 1 : 0;
}

void X11Watch::See(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == window_) window_gone = true;
}

bool X11Watch::Gone() const {
  return window_ != 0 && window_gone;
}

bool X11Watch::WindowManagerRuns() const {
  if (display_ == nullptr) return true;  // Wayland's compositor does it
  // A window manager of today names a window of its own on the root, and
  // the same on that window.
  auto* display = static_cast<Display*>(display_);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const auto named_window = [display, check](Window on) -> Window {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
      named = *reinterpret_cast<const Window*>(data);
    }
    if (data != nullptr) XFree(data);
    return named;
  };
  // A manager that died leaves the root naming a window that is no more.
  probing = true;
  const Window manager = named_window(DefaultRootWindow(display));
  const bool runs = manager != 0 && named_window(manager) == manager;
  probing = false;
  return runs;
}

}  // namespace host::window
