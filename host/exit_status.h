// The exit statuses a run ends with when the host ends it, beside the
// program's own; --help lists them from here.
#pragma once

namespace host {

inline constexpr int kUsageError = 2;    // a bad command line, or nothing to show the program on
inline constexpr int kOutOfMemory = 71;  // the host could not allocate what the run needed
inline constexpr int kCannotWrite = 74;  // a snapshot, recording or frame log could not be written
inline constexpr int kScriptRanOut = 124;  // the program waits for a key the script lacks
inline constexpr int kWindowClosed = 129;  // the person closed the window, as a hangup ends a run
inline constexpr int kEscapeHatch = 130;   // Ctrl-C typed three times, as SIGINT ends a run

// A signal whose default ends the process ends the run with this status.
constexpr int EndedBySignal(int signal_number) {
  return 128 + signal_number;
}

}  // namespace host
