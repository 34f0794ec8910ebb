// The window's module: SDL and the libraries it brings are loaded only when
// the window is chosen, so terminal and headless runs never map them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/window/window_port.h"

namespace host::window {

// Loads the module (found from where the program is: the build's module, or
// the installation's library folder) and opens a window titled
// title; nothing and a one-line reason in error when either fails.
std::unique_ptr<WindowPort> OpenWindow(std::string_view title, std::string& error);

}  // namespace host::window
