// What the terminal display needs of a terminal and of the wall clock: the
// session on standard input and output, or a scripted terminal in tests, where
// the wall moves only while the display waits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace host::terminal {

using WallTime = std::chrono::steady_clock::time_point;

// A size in pixels; zero when not known.
struct PixelSize {
  int width = 0;
  int height = 0;
  bool Known() const { return width > 0 && height > 0; }
  bool operator==(const PixelSize&) const = default;
};

// Signals seen since the last look, each taken once.
struct PendingSignals {
  int terminate = 0;  // a signal that ends the run, by its number
  bool resize = false;
  bool suspend = false;
  bool resumed = false;
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Raw mode, the alternate screen and the signal handlers; Close puts back
  // what Open found and is idempotent.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Whether the terminal can answer the start-up queries.
  virtual bool CanAnswer() const = 0;

  // Stops the process with the terminal restored; on return the terminal is
  // taken again. The caller redraws everything.
  virtual void Suspend() = 0;
  // Takes the terminal again after someone else stopped and continued us.
  virtual void Reenter() = 0;
  // Pushes the kitty keyboard flag that makes Escape arrive as CSI 27 u.
  virtual void EnableKittyKeys() = 0;

  // The terminal's size in cells.
  virtual void Size(int& columns, int& rows) const = 0;
  // Its text area in pixels, when the terminal tells the kernel.
  virtual PixelSize AreaPixels() const { return {}; }
  virtual void Write(std::string_view bytes) = 0;
  // Waits up to timeout_ms for input (returns early on a signal, or when the
  // terminal goes away), then reads what is there. The count of bytes read.
  virtual std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) = 0;
  // The terminal went away (its input ended, or it hung up): nothing more
  // comes from it and nothing written reaches anyone.
  virtual bool HungUp() const { return false; }
  virtual PendingSignals TakeSignals() = 0;
  // A signal that ends the run has come and is not taken yet.
  virtual bool EndingSignalPending() const { return false; }
  virtual WallTime Now() const = 0;
};

}  // namespace host::terminal
