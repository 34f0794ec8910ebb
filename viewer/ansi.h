// The ANSI interpreter: art-file bytes into the 250-row off-screen page.
#pragma once

#include <array>
#include <cstdint>

#include "kit/console.h"

namespace viewer {

inline constexpr int kPageRows = 250;
// 250 rows of 80 cells in the text page's layout.
using CellBuffer = std::array<std::uint8_t, kPageRows * 160>;

class AnsiInterpreter {
 public:
  // Colours come from and go to the console's CurrentAttribute.
  explicit AnsiInterpreter(kit::Console& console) : console_(console) {}

  void StartPage();
  void FeedByte(std::uint8_t b);

  const CellBuffer& Cells() const { return cells_; }
  // The cursor, which the pager moves for carriage return and line feed.
  std::uint16_t Column = 0;
  std::uint16_t Row = 0;

 private:
  kit::Console& console_;
  CellBuffer cells_{};
};

}  // namespace viewer
