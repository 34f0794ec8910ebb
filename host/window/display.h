// The window display: the VGA picture dot for dot in an SDL2 window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/key_script.h"

namespace host::window {

// A display in a window titled title, or nothing and a one-line message in
// error when there is no display server to open one on.
std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log, std::string_view title,
                                     std::string& error);

}  // namespace host::window
