// The modelled PC: one per run, owning every device the programs touch.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/dos_files.h"
#include "pc/driver.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/video_adapter.h"

namespace pc {

struct MachineOptions {
  std::filesystem::path current_directory = ".";
  std::size_t heap_bytes = kDefaultHeapBytes;
};

// Thrown by Exit and unwound to the runner: the only exception in the codebase.
struct ProgramExit {
  int code = 0;
};

// An interrupt handler as a program installs it; empty is the BIOS's IRET.
using InterruptVector = std::function<void()>;

class Machine {
 public:
  explicit Machine(MachineOptions options = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void AttachDriver(Driver* driver) { driver_ = driver; }

  // Ports, as IN and OUT instructions.
  std::uint8_t In(std::uint16_t port) { return video.In(port); }
  void Out(std::uint16_t port, std::uint8_t value) { video.Out(port, value); }
  void OutWord(std::uint16_t port, std::uint16_t value) { video.OutWord(port, value); }

  // int 16h fn 00h: waits for a key and takes it. Keystrokes only the enhanced
  // keyboard has are dropped or come in their 84-key form (pc/bios_keyboard.h).
  std::uint16_t ReadKey() { return TakeKey(KeyCalls::kStandard); }
  // int 16h fn 01h: the key fn 00h would return next, without taking it,
  // polled. A key fn 00h would drop is taken out of the buffer here.
  std::optional<std::uint16_t> PeekKey() { return PollKey(KeyCalls::kStandard); }
  // int 16h fn 10h: waits for a key and takes it, as the keyboard gave it.
  std::uint16_t ReadEnhancedKey() { return TakeKey(KeyCalls::kEnhanced); }
  // A key word from the keyboard, as fn 10h returns it, buffered by int 09h;
  // false when the buffer was full.
  bool TypeKey(std::uint16_t word);
  // Ctrl-Break: int 09h empties the buffer, calls the 1Bh vector and stores
  // the word 0000h.
  void TypeCtrlBreak();

  // The BIOS tick counter at 0040:006C, polled.
  std::uint32_t ReadTickCount();
  // A wait of known length (int 15h fn 86h): the clock moves on at once.
  void Delay(Micros span) { clock.Advance(span); }

  // int 21h fn 25h / 35h.
  void SetVector(std::uint8_t number, InterruptVector handler);
  InterruptVector GetVector(std::uint8_t number) const { return vectors_[number]; }
  // int 21h fn 06h: a byte to standard output.
  void ConsoleOut(std::uint8_t byte) { console_output_ += static_cast<char>(byte); }
  const std::string& ConsoleOutput() const { return console_output_; }
  // int 21h fn 4Ch: the program ends here; the runner catches it.
  [[noreturn]] void Exit(int code) { throw ProgramExit{code}; }

  Micros Now() const { return clock.Now(); }
  // Blink and the cursor's phase run at the frame clock.
  bool BlinkOn() const { return BlinkShownAt(clock.Frame()); }
  bool CursorBlinkOn() const { return CursorShownAt(clock.Frame()); }

  Clock clock;
  VideoAdapter video{clock};
  BiosVideo bios_video{video};
  KeyboardBuffer keyboard;
  DosFiles dos_files;
  Heap heap;

 private:
  // The read functions of the old keyboard (00h, 01h) or of the enhanced one (10h, 11h).
  enum class KeyCalls { kStandard, kEnhanced };
  std::uint16_t TakeKey(KeyCalls calls);
  std::optional<std::uint16_t> PollKey(KeyCalls calls);
  void FrameEdge();
  void NoteEmptyPoll();

  Driver* driver_ = nullptr;
  std::array<InterruptVector, 256> vectors_{};
  std::string console_output_;
  std::optional<Micros> last_empty_poll_;
};

}  // namespace pc
