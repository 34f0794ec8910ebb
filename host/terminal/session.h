// The terminal of standard input and output: raw mode, the alternate screen,
// signals, and putting everything back on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/terminal/terminal_port.h"

namespace host::terminal {

class TerminalSession : public TerminalPort {
 public:
  TerminalSession() = default;
  ~TerminalSession() override { Close(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Checks that standard input is a terminal whose modes can be read, and
  // that the terminal TERM names can place the cursor.
  static bool Usable(std::string& error);

  // Raw mode, the alternate screen and the signal handlers. Only one session
  // is open at a time: the signal handlers restore it. Every signal whose
  // default would end the process is caught while it is open: faults restore
  // and happen again, the others end the run through TakeSignals.
  void Open() override;
  // Back to the modes and screen found; idempotent. Handlers stay out.
  void Close() override;
  bool IsOpen() const { return open_; }
  // Standard output is a terminal that can answer the start-up queries.
  bool CanAnswer() const override;

  // Ctrl-Z: restores the terminal, stops the process, and on SIGCONT takes
  // the terminal again (once: the SIGCONT that woke us is spent).
  void Suspend() override;
  void Reenter() override;
  // Every way out pops the flag, and re-entry pushes it again.
  void EnableKittyKeys() override;

  // 80 x 25 if the terminal cannot say.
  void Size(int& columns, int& rows) const override;
  PixelSize AreaPixels() const override;
  // Writes all of the bytes, retrying interrupted writes; gives up on error.
  void Write(std::string_view bytes) override;
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) override;
  PendingSignals TakeSignals() override;
  WallTime Now() const override { return std::chrono::steady_clock::now(); }

 private:
  void EnterModes();
  void LeaveModes();

  bool open_ = false;
};

// The bytes that undo what Open (and EnableKittyKeys) sent, for the crash
// handler and Close.
std::string_view RestoreSequence(bool kitty_keys);

}  // namespace host::terminal
