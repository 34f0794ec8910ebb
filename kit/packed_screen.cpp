#include "kit/packed_screen.h"

#include <algorithm>

#include "pc/video_adapter.h"

namespace kit {

void UnpackScreen(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::uint16_t count) {
  const std::size_t end = std::min<std::size_t>(count, source.size());
  std::uint8_t attribute = 0x00;
  std::size_t output = 0;      // byte offset of the next cell
  std::size_t line_start = 0;  // where the last line code put the output

  // Writes `cells` cells of `ch`. Cells past the destination are dropped; the
  // output can only come back inside through a line code, which sets it afresh.
  auto fill = [&](std::size_t cells, std::uint8_t ch) {
    for (std::size_t i = 0; i < cells && output + 1 < destination.size(); ++i, output += 2) {
      destination[output] = ch;
      destination[output + 1] = attribute;
    }
  };

  std::size_t at = 0;
  while (at < end) {
    const std::uint8_t code = source[at++];
    if (code >= packed::kFirstLiteral) {
      fill(1, code);
    } else if (code <= packed::kLastForeground) {
      attribute = static_cast<std::uint8_t>((attribute & 0xF0) | code);
    } else if (code <= packed::kLastBackground) {
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((code - 0x10) << 4));
    } else if (code == packed::kNextLine) {
      line_start += pc::kTextRowBytes;
      output = line_start;
    } else if (code == packed::kBlankRun) {
      if (at + 1 > end) break;  // cut off inside the code: nothing more is read
      fill(source[at++] + 1u, 0x20);
    } else if (code == packed::kCharacterRun) {
      if (at + 2 > end) break;
      const std::uint8_t length = source[at++];
      fill(length + 1u, source[at++]);
    } else if (code == packed::kBlinkToggle) {
      attribute ^= 0x80;
    }
    // 1Ch-1Fh: no effect.
  }
}

}  // namespace kit
