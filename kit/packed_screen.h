// The packed text-screen format both programs carry their fixed screens in.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

// Codes of the stream.
namespace packed {
inline constexpr std::uint8_t kLastForeground = 0x0F;
inline constexpr std::uint8_t kFirstBackground = 0x10;
inline constexpr std::uint8_t kLastBackground = 0x17;
inline constexpr std::uint8_t kNextLine = 0x18;
inline constexpr std::uint8_t kBlankRun = 0x19;      // L: L + 1 blanks
inline constexpr std::uint8_t kCharacterRun = 0x1A;  // L, C: L + 1 cells of C
inline constexpr std::uint8_t kBlinkToggle = 0x1B;
inline constexpr std::uint8_t kFirstLiteral = 0x20;
}  // namespace packed

// Decodes count bytes of source onto a page of 80-cell rows. Writes nothing
// past the end of destination, and reads nothing past count or the source.
void UnpackScreen(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::uint16_t count);

}  // namespace kit
