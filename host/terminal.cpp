/*
 * Always fails: sets error to a notice naming the headless display and returns null, ignoring both
 * inputs.
 */
#include "host/terminal.h"

namespace host {

std::unique_ptr<Display> MakeTerminalDisplay(KeyScript script, FrameLog* frame_log,
                                             std::string& error) {
  (void)script;
  (void)frame_log;
  error = "the terminal display is not built yet; use --display=headless";
  return nullptr;
}

}  // namespace host
