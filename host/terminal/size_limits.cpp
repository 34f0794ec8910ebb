/*
 * Checks a reported cell size against the believable range, and clamps a reported terminal size
 * into the range that is laid out.
 */
#include "host/terminal/size_limits.h"

#include <algorithm>

namespace host::terminal {

bool IsBelievableCell(PixelSize cell) {
  return cell.width >= kSmallestCell.width && cell.width <= kLargestCell.width &&
         cell.height >= kSmallestCell.height && cell.height <= kLargestCell.height;
}

void BelieveTerminalSize(int& columns, int& rows) {
  // A zero or negative count becomes 1, and a count past the limit is capped, so 2000 columns
  // becomes 1024.
  columns = std::clamp(columns, 1, kMostColumns);
  rows = std::clamp(rows, 1, kMostRows);
}

}  // namespace host::terminal
