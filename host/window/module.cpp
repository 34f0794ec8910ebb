#include "host/window/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace host::window {

namespace {

// The module as installed beside this program: the path from the programs'
// folder to the module's, taken from where this program is, so neither a run
// path nor the current folder decides which module loads.
std::filesystem::path ModulePath(std::error_code& failed) {
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return (program.parent_path() / KB_WINDOW_MODULE_FROM_PROGRAMS / KB_WINDOW_MODULE)
      .lexically_normal();
}

}  // namespace

std::unique_ptr<WindowPort> OpenWindow(std::string_view title, std::string& error) {
  std::error_code failed;
  const std::filesystem::path path = ModulePath(failed);
  if (failed) {
    error = "cannot open a window: where this program is is unknown (" + failed.message() +
            "); try --display=terminal";
    return nullptr;
  }
  // The module stays loaded to the end of the process, since what it hands
  // the X library (an error handler) must outlive the window.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    error = std::string("cannot open a window: the window's module did not load (") +
            (why != nullptr ? why : path.c_str()) + "); try --display=terminal";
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
