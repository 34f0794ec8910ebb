// The window display: the VGA picture dot for dot in a window, the person's
// keys as BIOS key words, the PC's bell as the speaker's tone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/key_script.h"
#include "host/window/window_port.h"

namespace host::window {

// A display in a window titled title, or nothing and a one-line message in
// error when no window can be opened (no display server, or the window's
// module or its libraries missing).
std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log, std::string_view title,
                                     std::string& error);

// A display on a window of the caller's (a scripted one in tests); the
// final page is printed on the terminal only when print_final_page says so.
std::unique_ptr<Display> MakeDisplayOn(std::unique_ptr<WindowPort> window, std::string_view title,
                                       KeyScript script, FrameLog* frame_log,
                                       bool print_final_page);

}  // namespace host::window
