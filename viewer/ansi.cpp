#include "viewer/ansi.h"

namespace viewer {

namespace {

// Rendition colours 0-7 in ANSI order, as the adapter numbers them (blue is bit 0).
constexpr std::array<std::uint8_t, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t UpperCase(std::uint8_t b) {
  return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 'a' + 'A') : b;
}

}  // namespace

void AnsiInterpreter::StartPage() {
  cells_.fill(0);
  Collected.length = 0;
  Bold = false;
  InEscape = false;
  Column = 1;
  Row = 1;
}

// Any byte of an open sequence but ESC, '[', digits and ';', which FeedByte
// takes inline.
void AnsiInterpreter::ParseSequenceChar(std::uint8_t b) {
  const std::uint8_t c = UpperCase(b);
  switch (c) {
    case 'A':
      CursorUp();
      break;
    case 'B':
      CursorDown();
      break;
    case 'C':
      CursorRight();
      break;
    case 'D':
      CursorLeft();
      break;
    case 'F':
    case 'H':
      PositionCursor();
      break;
    case 'J':
      HomeCursor();
      break;
    case 'M':
      ApplyRendition();
      break;
    case 'S':
      SaveCursor();
      break;
    case 'U':
      RestoreCursor();
      break;
    default:
      Collect(c);
      if (c == ',') {
        NextParam();  // a comma separates parameters as ';' does
      } else {
        switch (c) {
          case 'E':
          case 'G':
          case 'L':
          case 'N':
          case 'O':
          case 'P':
          case 'T':
          case '#':
          case '+':
          case '-':
          case '<':
          case '>':
          case '.':
          case '?':
            break;
          default:
            // A sequence this reader does not know is art: draw what it said.
            InEscape = false;
            FlushCollected();
            break;
        }
      }
      return;
  }
  InEscape = false;
}

void AnsiInterpreter::FlushCollected() {
  for (const std::uint8_t ch : Collected.View()) PutCell(ch);
}

void AnsiInterpreter::ApplyRendition() {
  const int count = ParamCount <= kParamSlots ? ParamCount : kParamSlots;
  for (int i = 1; i <= count; ++i) {
    const std::uint8_t value = Params[static_cast<std::size_t>(i)];
    if (value == 0) {
      Bold = false;
      console_.SetForeground(7);
      console_.SetBackground(0);
    } else if (value == 1) {
      Bold = true;
    } else if (value == 5) {
      // Blink toggles rather than sets, whatever it was.
      console_.CurrentAttribute = static_cast<kit::Attribute>(console_.CurrentAttribute + 128);
    } else if (value >= 30 && value <= 37) {
      console_.SetForeground(kAnsiColour[value - 30u]);
    } else if (value >= 40 && value <= 47) {
      console_.SetBackground(kAnsiColour[value - 40u]);
    }
  }
  if (Bold) {
    console_.SetBright();
  } else {
    console_.ClearBright();
  }
}

std::uint8_t AnsiInterpreter::MoveCount() const {
  return Params[1] == 0 ? 1 : Params[1];
}

// Up and down are not bounded here: the pager ends loading once Row reaches
// 250, and a row above the page (0 or wrapped) takes no cells.
void AnsiInterpreter::CursorUp() {
  Row = static_cast<std::uint16_t>(Row - MoveCount());
}

void AnsiInterpreter::CursorDown() {
  Row = static_cast<std::uint16_t>(Row + MoveCount());
}

void AnsiInterpreter::CursorRight() {
  const int column = Column + MoveCount();
  Column = static_cast<std::uint16_t>(column > kPageColumns ? kPageColumns : column);
}

void AnsiInterpreter::CursorLeft() {
  const int column = Column - MoveCount();
  Column = static_cast<std::uint16_t>(column < 1 ? 1 : column);
}

void AnsiInterpreter::PositionCursor() {
  // A parameter not given counts as 1, even when its slot holds an old value.
  Row = (ParamCount >= 1 && Params[1] != 0) ? Params[1] : 1;
  Column = (ParamCount >= 2 && Params[2] != 0) ? Params[2] : 1;
}

void AnsiInterpreter::HomeCursor() {
  // Clear-screen in art files only homes the cursor: the page is already empty.
  Column = 1;
  Row = 1;
}

void AnsiInterpreter::SaveCursor() {
  SavedColumn = Column;
  SavedRow = Row;
}

void AnsiInterpreter::RestoreCursor() {
  Column = SavedColumn;
  Row = SavedRow;
}

}  // namespace viewer
