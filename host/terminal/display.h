// The terminal display: the default way a person runs both programs.
#pragma once

#include <memory>
#include <string>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/key_script.h"

namespace host::terminal {

// A display on the terminal of standard input and output; nothing and a
// message in error when it cannot be set up.
std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log, std::string& error);

}  // namespace host::terminal
