// The BIOS keyboard buffer: 15 key words of scan code << 8 | ASCII.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

// Key words as the BIOS stores them.
namespace key_word {
inline constexpr std::uint16_t kCtrlBreak = 0x0000;
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kEscape = 0x011B;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kPgUp = 0x4900;
inline constexpr std::uint16_t kPgDn = 0x5100;
inline constexpr std::uint16_t kHome = 0x4700;
inline constexpr std::uint16_t kEnd = 0x4F00;
inline constexpr std::uint16_t kIns = 0x5200;
inline constexpr std::uint16_t kDel = 0x5300;
inline constexpr std::uint16_t kF1 = 0x3B00;
inline constexpr std::uint16_t kSpace = 0x3920;
inline constexpr std::uint16_t kTab = 0x0F09;
inline constexpr std::uint16_t kBackspace = 0x0E08;
// F1-F10 are scan codes 3Bh-44h; F11 and F12 are 85h and 86h.
constexpr std::uint16_t Function(int n) {
  return static_cast<std::uint16_t>((n <= 10 ? 0x3A + n : 0x85 + (n - 11)) << 8);
}
// The key word a US keyboard gives for a printable ASCII character.
std::optional<std::uint16_t> ForCharacter(char c);
}  // namespace key_word

class KeyboardBuffer {
 public:
  // The BIOS ring has 16 slots and keeps one free: a 16th key is dropped.
  static constexpr std::size_t kCapacity = 15;

  bool Push(std::uint16_t word);
  std::optional<std::uint16_t> Peek() const;
  std::optional<std::uint16_t> Pop();
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { head_ = size_ = 0; }

 private:
  std::array<std::uint16_t, kCapacity> words_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace pc
