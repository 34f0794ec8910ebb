#include "host/window/module.h"

#include <dlfcn.h>

namespace host::window {

std::unique_ptr<WindowPort> OpenWindow(std::string_view title, std::string& error) {
  // A bare name is looked for along the run path the program was linked
  // with; the module stays loaded to the end of the process, since what it
  // hands the X library (an error handler) must outlive the window.
  void* module = ::dlopen(KB_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    error = std::string("cannot open a window: the window's module did not load (") +
            (why != nullptr ? why : KB_WINDOW_MODULE) + "); try --display=terminal";
    return nullptr;
  }
  const auto open = reinterpret_cast<OpenWindowFunction>(::dlsym(module, kOpenWindowSymbol));
  if (open == nullptr) {
    error = std::string("cannot open a window: ") + KB_WINDOW_MODULE + " lacks " +
            kOpenWindowSymbol + "; try --display=terminal";
    return nullptr;
  }
  std::unique_ptr<WindowPort> window;
  open(title, window, error);
  return window;
}

}  // namespace host::window
