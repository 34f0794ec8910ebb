// Text output, key input and timed waits for both programs, over BIOS int 10h
// and 16h and the text page.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/types.h"
#include "pc/machine.h"

namespace kit {

// Codes as GetKey returns them: an ordinary key's ASCII code, or 0 and then
// the scan code of an extended key; both halves of the BIOS's key word.
namespace key {
constexpr std::uint8_t AsciiOf(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint8_t ScanOf(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
inline constexpr std::uint8_t kExtended = 0;
inline constexpr std::uint8_t kEnter = AsciiOf(pc::key_word::kEnter);
inline constexpr std::uint8_t kEscape = AsciiOf(pc::key_word::kEscape);
inline constexpr std::uint8_t kF1Code = ScanOf(pc::key_word::kF1);
inline constexpr std::uint8_t kUpCode = ScanOf(pc::key_word::kUp);
inline constexpr std::uint8_t kPgUpCode = ScanOf(pc::key_word::kPgUp);
inline constexpr std::uint8_t kDownCode = ScanOf(pc::key_word::kDown);
inline constexpr std::uint8_t kPgDnCode = ScanOf(pc::key_word::kPgDn);
}  // namespace key

// Exit codes of the run-time's own stops.
inline constexpr int kBreakExitCode = 255;    // Ctrl-Break while BreakCheck is on
inline constexpr int kOutOfMemoryCode = 203;  // run-time error 203: the heap is exhausted

class Console {
 public:
  explicit Console(pc::Machine& machine) : machine_(machine) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  pc::Machine& Pc() { return machine_; }

  // Runs before a program's own code: text mode if needed, screen size, the
  // attribute under the cursor, the Ctrl-Break hook.
  void InitConsole();

  // Only when 1 <= left <= right <= columns and 1 <= top <= bottom <= rows;
  // puts the cursor at the window's top-left.
  void SetWindow(int left, int top, int right, int bottom);
  void ClearWindow();
  void DeleteLine();
  void InsertLine();
  // 1-based within the window; ignored outside it.
  void MoveCursor(int column, int row);
  void SetForeground(std::uint8_t colour);
  void SetBackground(std::uint8_t colour);
  void SetBright() { CurrentAttribute |= 0x08; }
  void ClearBright() { CurrentAttribute &= 0xF7; }
  // The text after (width - length) blanks when that is positive.
  void WriteText(std::span<const std::uint8_t> text, int width = 0);
  void WriteText(std::string_view text, int width = 0) { WriteText(Bytes(text), width); }
  void NewLine();
  bool KeyWaiting();
  std::uint8_t GetKey();
  void WaitMs(std::uint16_t ms);
  [[noreturn]] void EndProgram(int code);
  // The run-time error stop: "Runtime error 203 at SSSS:OOOO." on standard output,
  // naming the calling file and line as the failing location.
  [[noreturn]] void AbortRun(int code, const char* file = __builtin_FILE(),
                             unsigned line = __builtin_LINE());

  // Cursor column and row within the window, from 1.
  int WhereX() const;
  int WhereY() const;

  Attribute CurrentAttribute = 0x07;
  bool BreakCheck = true;

 private:
  void WriteCharacter(std::uint8_t ch);
  void LineFeed();
  void CheckBreak();
  void RestoreVectors();

  pc::Machine& machine_;
  int columns_ = pc::kTextColumns;
  int rows_ = pc::kTextRows;
  int left_ = 1, top_ = 1, right_ = pc::kTextColumns, bottom_ = pc::kTextRows;
  std::uint8_t pending_scan_code_ = 0;
  bool break_flag_ = false;
  bool vectors_hooked_ = false;
  pc::InterruptVector saved_break_vector_;
};

}  // namespace kit
