// The terminal of standard input and output: raw mode, the alternate screen,
// signals, and putting everything back on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host::terminal {

// Signals seen since the last look, each taken once.
struct PendingSignals {
  int terminate = 0;  // SIGTERM or SIGHUP: the signal number
  bool interrupt = false;
  bool resize = false;
  bool suspend = false;
  bool resumed = false;
};

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession() { Close(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Checks that standard input is a terminal whose modes can be read.
  static bool Usable(std::string& error);

  // Raw mode, the alternate screen and the signal handlers. Only one session
  // is open at a time: the crash handler restores it.
  void Open();
  // Back to the modes and screen found; idempotent. Handlers stay out.
  void Close();
  bool IsOpen() const { return open_; }

  // Ctrl-Z: restores the terminal, stops the process, and on SIGCONT takes
  // the terminal again. The caller redraws everything.
  void Suspend();
  // Takes the terminal again after the process was stopped and continued by
  // someone else; the caller redraws everything.
  void Reenter();

  // Pushes the kitty keyboard flag that makes Escape arrive as CSI 27 u at
  // once; every way out pops it, and re-entry pushes it again.
  void EnableKittyKeys();

  // The terminal's size in cells; 80 x 25 if it cannot say.
  void Size(int& columns, int& rows) const;

  // Writes all of the bytes, retrying interrupted writes; gives up on error.
  void Write(std::string_view bytes) const;
  // Waits up to timeout_ms for input (returns early on a signal), then reads
  // what is there without blocking. The count of bytes read.
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) const;

  static PendingSignals TakeSignals();

 private:
  void EnterModes();
  void LeaveModes();

  bool open_ = false;
};

// The bytes that undo what Open (and EnableKittyKeys) sent, for the crash
// handler and Close.
std::string_view RestoreSequence(bool kitty_keys);

}  // namespace host::terminal
