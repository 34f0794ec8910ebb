// The pager: loads one art file through the interpreter and scrolls it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "kit/console.h"
#include "viewer/ansi.h"

namespace viewer {

inline constexpr std::uint8_t kEndOfFileMark = 0x1A;
inline constexpr std::uint16_t kScreenRows = pc::kTextRows;

// One byte of the file onto the page: carriage return and line feed move the
// cursor here, even inside a sequence; every other byte goes to the interpreter.
inline void LoadByte(AnsiInterpreter& ansi, std::uint8_t b) {
  // Most bytes are above 13: one test sends them on.
  if (b > 13) {
    ansi.FeedByte(b);
  } else if (b == 13) {
    ansi.Column = 1;
  } else if (b == 10) {
    ++ansi.Row;
  } else {
    ansi.FeedByte(b);
  }
}

// The loading loop: feeds bytes from next_byte (std::optional<std::uint8_t>(),
// empty at the end of the data) until the data ends, the first 0x1A, or Row
// reaches 250. The 0x1A and anything after it are never loaded, nor any byte
// past the row limit. The loop works on its own copy of next_byte, kept out
// of reach of the page's byte stores, and gives it back at the end.
template <class NextByte>
NextByte LoadPage(AnsiInterpreter& ansi, NextByte next_byte) {
  while (ansi.Row < kPageRows) {
    const std::optional<std::uint8_t> b = next_byte();
    if (!b || *b == kEndOfFileMark) break;
    LoadByte(ansi, *b);
  }
  return next_byte;
}

// Bytes in memory as the loading loop takes them.
struct BytesInMemory {
  const std::uint8_t* at = nullptr;
  const std::uint8_t* end = nullptr;
  std::optional<std::uint8_t> operator()() {
    if (at == end) return std::nullopt;
    return *at++;
  }
};

// The loading loop over bytes in memory (tests, fuzzing, benchmarks): the
// number of bytes taken, a 0x1A included.
inline std::size_t LoadBytes(AnsiInterpreter& ansi, std::span<const std::uint8_t> bytes) {
  const BytesInMemory rest =
      LoadPage(ansi, BytesInMemory{bytes.data(), bytes.data() + bytes.size()});
  return static_cast<std::size_t>(rest.at - bytes.data());
}

// The lowest row scrolling may bring to the last screen line. Cursor commands
// can leave EndRow off the page (0, or past 250); the view stays on it.
constexpr std::uint16_t ScrollEnd(std::uint16_t end_row) {
  return std::min<std::uint16_t>(end_row, kPageRows);
}

// Copies rows top to top + 24 of the page to the text page in one move.
void ShowRows(kit::Console& console, const AnsiInterpreter& ansi, std::uint16_t top);

// Loads the named file (a DOS name in the current directory) onto an empty
// page: StartPage, a cleared screen, then the file up to its end, its first
// 0x1A or row 250. A file that cannot be opened leaves the page empty.
void LoadFile(kit::Console& console, AnsiInterpreter& ansi, std::span<const std::uint8_t> name);

// Shows the named file (a DOS name of at most 12 characters) until Escape.
void ViewFile(kit::Console& console, AnsiInterpreter& ansi, std::span<const std::uint8_t> name);

}  // namespace viewer
