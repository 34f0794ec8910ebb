// The terminal of standard input and output: raw mode, the alternate screen,
// signals, and putting everything back on every way out, whatever the
// terminal does: one that stops reading never holds a signal's way out, and
// one that goes away ends the session's input.
#pragma once

#include <sys/types.h>

#include <chrono>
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
  ~TerminalSession() override;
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
  // Writes all of the bytes, waiting for a terminal that has stopped reading
  // until a signal ends the run; from then on every write together gets
  // kEndingWritesMs, and each at least one try. Gives up on a terminal gone.
  void Write(std::string_view bytes) override;
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) override;
  bool HungUp() const override { return hung_up_; }
  PendingSignals TakeSignals() override;
  bool EndingSignalPending() const override;
  WallTime Now() const override { return std::chrono::steady_clock::now(); }

 private:
  void EnterModes();
  void LeaveModes();
  // The terminal for output, opened apart from standard output so that it
  // can be written without blocking (the shell's shares O_NONBLOCK with it).
  void OpenOutput();
  ssize_t WriteSome(std::string_view bytes);
  // Waits until the terminal takes output; false once a run that is ending
  // has spent its time, or the terminal is gone.
  bool WaitWritable();
  // Whether a signal that ends the run has come; starts its clock.
  bool Ending();

  bool open_ = false;
  int output_fd_ = -1;
  bool own_output_ = false;  // output_fd_ is ours to close, non-blocking
  bool hung_up_ = false;
  bool terminate_taken_ = false;
  bool ending_ = false;
  std::chrono::steady_clock::time_point ending_deadline_{};
};

// Once a signal ends the run, what is still written (the picture taken down,
// the restore, the page for the prompt) gets this long together.
inline constexpr int kEndingWritesMs = 50;

// The bytes that undo what Open (and EnableKittyKeys) sent, for the crash
// handler and Close.
std::string_view RestoreSequence(bool kitty_keys);

}  // namespace host::terminal
