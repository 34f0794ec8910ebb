#include "pc/bios_keyboard.h"

#include <algorithm>
#include <array>

namespace pc {

namespace {

// ASCII F0h after a scan code marks a keystroke only 10h and 11h return.
constexpr std::uint8_t kNewKeyMark = 0xF0;
// ASCII E0h marks a grey key of the new keyboard; scan code E0h, the
// keypad's Enter or /.
constexpr std::uint8_t kGreyKeyMark = 0xE0;
// The last scan code the 84-key keyboard's BIOS gave (Ctrl+PgUp).
constexpr std::uint8_t kLastOldScanCode = 0x84;
// The main keys' scan codes for Enter and /.
constexpr std::uint8_t kEnterScanCode = 0x1C;
constexpr std::uint8_t kSlashScanCode = 0x35;

// Scan codes marked F0h when they come with ASCII 00h: Alt with Esc,
// Backspace, [ ] Enter ; ' ` \ , . / and the keypad's * - +; the keypad's 5.
constexpr std::array<std::uint8_t, 16> kMarkedScanCodes{
    0x01, 0x0E, 0x1A, 0x1B, 0x1C, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35, 0x37, 0x4A, 0x4C, 0x4E};

std::uint8_t ScanCode(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
std::uint8_t Ascii(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint16_t Word(std::uint8_t scan_code, std::uint8_t ascii) {
  return static_cast<std::uint16_t>(scan_code << 8 | ascii);
}

}  // namespace

std::uint16_t BufferedKeyWord(std::uint16_t keyboard_word) {
  const std::uint8_t scan_code = ScanCode(keyboard_word);
  if (Ascii(keyboard_word) == 0 && std::find(kMarkedScanCodes.begin(), kMarkedScanCodes.end(),
                                             scan_code) != kMarkedScanCodes.end()) {
    return Word(scan_code, kNewKeyMark);
  }
  return keyboard_word;
}

std::optional<std::uint16_t> StandardKeyWord(std::uint16_t buffered) {
  const std::uint8_t scan_code = ScanCode(buffered);
  const std::uint8_t ascii = Ascii(buffered);
  if (scan_code == kGreyKeyMark) {
    // The keypad's Enter, also with Ctrl (0Ah), or its /.
    return Word(ascii == '\r' || ascii == '\n' ? kEnterScanCode : kSlashScanCode, ascii);
  }
  if (scan_code > kLastOldScanCode) return std::nullopt;
  // Scan code 0 is a character typed as Alt and its code on the keypad:
  // F0h and E0h are characters then.
  if (scan_code == 0) return buffered;
  if (ascii == kNewKeyMark) return std::nullopt;
  if (ascii == kGreyKeyMark) return Word(scan_code, 0);
  return buffered;
}

std::uint16_t EnhancedKeyWord(std::uint16_t buffered) {
  const std::uint8_t scan_code = ScanCode(buffered);
  if (scan_code != 0 && Ascii(buffered) == kNewKeyMark) return Word(scan_code, 0);
  return buffered;
}

}  // namespace pc
