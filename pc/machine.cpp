#include "pc/machine.h"

#include "pc/bios_keyboard.h"

namespace pc {

Machine::Machine(MachineOptions options)
    : dos_files(std::move(options.current_directory)), heap(options.heap_bytes) {
  bios_video.SetMode(0x03);
  clock.on_frame_edge = [this] { FrameEdge(); };
  dos_files.on_long_call = [this] {
    if (driver_ != nullptr) driver_->OnLongCall(*this);
  };
}

void Machine::FrameEdge() {
  video.LatchFrame();
  if (driver_ != nullptr) driver_->OnFrame(*this);
}

void Machine::NoteEmptyPoll() {
  // Two empty polls with nothing but polling between them: the program waits.
  const bool waiting = last_empty_poll_ && *last_empty_poll_ + kPollCost == clock.Now();
  if (waiting && driver_ != nullptr) driver_->OnIdle(*this);
  last_empty_poll_ = clock.Now();
}

std::uint16_t Machine::TakeKey(KeyCalls calls) {
  while (true) {
    if (const auto word = PollKey(calls)) {
      keyboard.Pop();
      return *word;
    }
  }
}

std::optional<std::uint16_t> Machine::PollKey(KeyCalls calls) {
  clock.Advance(kPollCost);
  std::optional<std::uint16_t> word;
  while (!word && !keyboard.Empty()) {
    const std::uint16_t buffered = *keyboard.Peek();
    word = calls == KeyCalls::kEnhanced ? EnhancedKeyWord(buffered) : StandardKeyWord(buffered);
    // Thrown away, as fn 00h would after taking it, so that fn 01h never
    // reports a key fn 00h would then drop and wait on.
    if (!word) keyboard.Pop();
  }
  if (word) {
    last_empty_poll_.reset();
  } else {
    NoteEmptyPoll();
  }
  return word;
}

bool Machine::TypeKey(std::uint16_t word) {
  return keyboard.Push(BufferedKeyWord(word));
}

void Machine::TypeCtrlBreak() {
  keyboard.Clear();  // the keys typed before the break are gone
  if (const InterruptVector& handler = vectors_[0x1B]) {
    const InterruptVector call = handler;  // the handler may replace the vector
    call();
  }
  keyboard.Push(key_word::kCtrlBreak);
}

std::uint32_t Machine::ReadTickCount() {
  clock.Advance(kPollCost);
  return TicksAt(clock.Now());
}

void Machine::SetVector(std::uint8_t number, InterruptVector handler) {
  vectors_[number] = std::move(handler);
}

}  // namespace pc
