/*
 * Maps printable characters to US-layout BIOS key words and keeps the ring of typed key words.
 * Push writes at head plus size, while Peek and Pop read at head, so words come out in the order
 * they were typed.
 */
#include "pc/keyboard.h"

#include <string_view>

namespace pc {

namespace key_word {

std::optional<std::uint16_t> ForCharacter(char c) {
  // Scan codes of the US layout, row by row; shifted characters share their key.
  struct Row {
    std::string_view plain;
    std::string_view shifted;
    std::uint8_t first_scan;
  };
  constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 0x02},
      {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
  };
  if (c == ' ') return kSpace;
  for (const Row& row : kRows) {
    for (const std::string_view keys : {row.plain, row.shifted}) {
      if (const auto at = keys.find(c); at != std::string_view::npos) {
        // The character's offset in its row gives the scan code: 'w' is at 1 in the row from 10h,
        // so 11h, giving word 1177h.
        const auto scan = static_cast<std::uint16_t>(row.first_scan + at);
        return static_cast<std::uint16_t>(scan << 8 | static_cast<std::uint8_t>(c));
      }
    }
  }
  return std::nullopt;
}

}  // namespace key_word

bool KeyboardBuffer::Push(std::uint16_t word) {
  // A full ring refuses the word and leaves the buffer unchanged.
  if (size_ == kCapacity) return false;
  words_[(head_ + size_) % kCapacity] = word;
  ++size_;
  return true;
}

std::optional<std::uint16_t> KeyboardBuffer::Peek() const {
  if (size_ == 0) return std::nullopt;
  return words_[head_];
}

std::optional<std::uint16_t> KeyboardBuffer::Pop() {
  if (size_ == 0) return std::nullopt;
  const std::uint16_t word = words_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return word;
}

}  // namespace pc
