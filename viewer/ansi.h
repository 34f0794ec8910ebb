// The ANSI interpreter: art-file bytes into the 250-row off-screen page.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "kit/console.h"
#include "kit/types.h"
#include "pc/video_adapter.h"

namespace viewer {

inline constexpr int kPageRows = 250;
inline constexpr int kPageColumns = pc::kTextColumns;
// 250 rows of 80 cells in the text page's layout.
using CellBuffer = std::array<std::uint8_t, kPageRows * pc::kTextRowBytes>;

// Byte offset of cell (column, row), both from 1, within the CellBuffer.
constexpr std::uint16_t CellOffset(std::uint16_t column, std::uint16_t row) {
  return static_cast<std::uint16_t>((row - 1) * pc::kTextRowBytes + (column - 1) * 2);
}

inline constexpr std::uint8_t kParamSlots = 50;
// Longest sequence text kept for drawing: one screen row.
inline constexpr std::size_t kCollectedChars = pc::kTextColumns;

// Everything the interpreter keeps between bytes, in one record.
struct AnsiState {
  std::uint16_t SavedColumn = 0;
  std::uint16_t SavedRow = 0;
  bool InEscape = false;
  bool Bold = false;
  // The parameter now being collected, from 1. It stops at 51: a 51st and any
  // later parameter is read and dropped, never stored.
  std::uint8_t ParamCount = 0;
  // Slots 1 to 50; slot 0 is never used.
  std::array<std::uint8_t, kParamSlots + 1> Params{};
  // The upper-cased bytes of the open sequence, drawn if it ends in a byte
  // nothing understands.
  kit::ShortString<kCollectedChars> Collected;
  // The cursor, which the pager moves for carriage return and line feed.
  // Commands may send it off the page; a cell written there is dropped.
  std::uint16_t Column = 0;
  std::uint16_t Row = 0;
};

class AnsiInterpreter : public AnsiState {
 public:
  // Colours come from and go to the console's CurrentAttribute.
  explicit AnsiInterpreter(kit::Console& console) : console_(console) {}

  // Empty page, cursor at column 1, row 1, outside a sequence. Keeps the
  // attribute, the saved cursor and the parameters.
  void StartPage();
  // Any byte but 10 and 13, which the pager applies to the cursor itself.
  // Plain characters, '[', digits and ';' (nearly every byte of an art file)
  // take the inline paths; finals and the rest go to ParseSequenceChar.
  void FeedByte(std::uint8_t b) {
    if (b == 27) {
      StartSequence();
    } else if (!InEscape) {
      PutCell(b);
    } else if (b == '[') {
      // Skipped anywhere in a sequence.
    } else if (static_cast<unsigned>(b - '0') < 10) {
      Collect(b);
      AddDigit(static_cast<std::uint8_t>(b - '0'));
    } else if (b == ';') {
      Collect(b);
      NextParam();
    } else {
      ParseSequenceChar(b);
    }
  }

  const CellBuffer& Cells() const { return cells_; }
  AnsiState& State() { return *this; }
  const AnsiState& State() const { return *this; }

 private:
  // ESC: a sequence starts, and one still open is drawn as text first.
  void StartSequence() {
    if (InEscape) FlushCollected();
    Collected.length = 0;
    ParamCount = 1;
    Params[1] = 0;
    InEscape = true;
  }
  void ParseSequenceChar(std::uint8_t b);
  void Collect(std::uint8_t c) {
    if (Collected.length < kCollectedChars) Collected.chars[Collected.length++] = c;
  }
  // Parameters wrap at 256, as 8-bit slots do.
  void AddDigit(std::uint8_t digit) {
    if (ParamCount <= kParamSlots) {
      Params[ParamCount] = static_cast<std::uint8_t>(Params[ParamCount] * 10 + digit);
    }
  }
  // Past the 50th slot the count stops at 51 and the digits go nowhere.
  void NextParam() {
    if (ParamCount <= kParamSlots) ++ParamCount;
    if (ParamCount <= kParamSlots) Params[ParamCount] = 0;
  }
  void PutCell(std::uint8_t ch) {
    // Everything is read and the cursor moved before the cell is stored: a
    // byte store could alias any field, and rereading them costs the most here.
    const std::uint16_t column = Column;
    const std::uint16_t row = Row;
    const kit::Attribute attribute = console_.CurrentAttribute;
    if (column >= kPageColumns) {
      Column = 1;
      Row = static_cast<std::uint16_t>(row + 1);
    } else {
      Column = static_cast<std::uint16_t>(column + 1);
    }
    // The cursor may stand off the page after a command; its cell is then
    // dropped but the cursor still advances as if it had been written.
    if (static_cast<unsigned>(column - 1) < kPageColumns &&
        static_cast<unsigned>(row - 1) < kPageRows) {
      const std::uint16_t at = CellOffset(column, row);
      cells_[at] = ch;
      cells_[at + 1u] = attribute;
    }
  }
  void FlushCollected();
  void ApplyRendition();
  // The first parameter of a move, 0 counting as 1.
  std::uint8_t MoveCount() const;
  void CursorUp();
  void CursorDown();
  void CursorRight();
  void CursorLeft();
  void PositionCursor();
  void HomeCursor();
  void SaveCursor();
  void RestoreCursor();

  kit::Console& console_;
  CellBuffer cells_{};
};

}  // namespace viewer
