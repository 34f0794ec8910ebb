#include "pc/key_press.h"

#include <array>

#include "pc/keyboard.h"

namespace pc {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;

// One key's words alone and with each modifier.
struct Words {
  std::uint16_t plain = kNone;
  std::uint16_t shift = kNone;
  std::uint16_t ctrl = kNone;
  std::uint16_t alt = kNone;
};

std::optional<std::uint16_t> Pick(const Words& words, const KeyPress& press) {
  const std::uint16_t word = press.alt     ? words.alt
                             : press.ctrl  ? words.ctrl
                             : press.shift ? words.shift
                                           : words.plain;
  if (word == kNone) return std::nullopt;
  return word;
}

// The keys with no character: extended ones give ASCII 0 and their own scan
// code with Ctrl and Alt; Shift leaves the grey keys as they are.
Words NamedKeyWords(PcKey key) {
  using namespace key_word;
  switch (key) {
    case PcKey::kEnter:
      return {kEnter, kEnter, 0x1C0A, 0x1C00};
    case PcKey::kEscape:
      return {kEscape, kEscape, kEscape, 0x0100};
    case PcKey::kBackspace:
      return {kBackspace, kBackspace, 0x0E7F, 0x0E00};
    case PcKey::kTab:
      return {kTab, 0x0F00, 0x9400, 0xA500};
    case PcKey::kSpace:
      return {kSpace, kSpace, kSpace, kSpace};
    case PcKey::kUp:
      return {kUp, kUp, 0x8D00, 0x9800};
    case PcKey::kDown:
      return {kDown, kDown, 0x9100, 0xA000};
    case PcKey::kLeft:
      return {kLeft, kLeft, 0x7300, 0x9B00};
    case PcKey::kRight:
      return {kRight, kRight, 0x7400, 0x9D00};
    case PcKey::kHome:
      return {kHome, kHome, 0x7700, 0x9700};
    case PcKey::kEnd:
      return {kEnd, kEnd, 0x7500, 0x9F00};
    case PcKey::kPgUp:
      return {kPgUp, kPgUp, 0x8400, 0x9900};
    case PcKey::kPgDn:
      return {kPgDn, kPgDn, 0x7600, 0xA100};
    case PcKey::kIns:
      return {kIns, kIns, 0x9200, 0xA200};
    case PcKey::kDel:
      return {kDel, kDel, 0x9300, 0xA300};
    default:
      return {};
  }
}

// F1-F10 are scan codes 3Bh-44h, with Shift 54h-5Dh, Ctrl 5Eh-67h, Alt
// 68h-71h; F11 and F12 came later and have 85h-8Ch.
Words FunctionWords(int n) {
  if (n >= 1 && n <= 10) {
    const auto at = [n](int first) { return static_cast<std::uint16_t>((first + n - 1) << 8); };
    return {key_word::Function(n), at(0x54), at(0x5E), at(0x68)};
  }
  if (n == 11 || n == 12) {
    const auto at = [n](int first) { return static_cast<std::uint16_t>((first + n - 11) << 8); };
    return {key_word::Function(n), at(0x87), at(0x89), at(0x8B)};
  }
  return {};
}

Words LetterWords(char letter) {
  if (letter < 'a' || letter > 'z') return {};
  const auto word = key_word::ForCharacter(letter);
  const auto scan = static_cast<std::uint16_t>(*word & 0xFF00);
  const auto upper = static_cast<std::uint16_t>(letter - 'a' + 'A');
  const auto control = static_cast<std::uint16_t>(letter - 'a' + 1);
  return {*word, static_cast<std::uint16_t>(scan | upper),
          static_cast<std::uint16_t>(scan | control), scan};
}

// Ctrl gives a word only on 2 (NUL) and 6 (RS); Alt+1..0 have scan codes 78h-81h.
Words DigitWords(char digit) {
  if (digit < '0' || digit > '9') return {};
  constexpr std::array<char, 10> kShifted{')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
  const int index = digit - '0';
  const int alt_scan = digit == '0' ? 0x81 : 0x78 + index - 1;
  Words words{*key_word::ForCharacter(digit),
              *key_word::ForCharacter(kShifted[static_cast<std::size_t>(index)]), kNone,
              static_cast<std::uint16_t>(alt_scan << 8)};
  if (digit == '2') words.ctrl = 0x0300;
  if (digit == '6') words.ctrl = 0x071E;
  return words;
}

// Other printable characters: Alt gives the key's scan code alone (the top
// row's - and = give 82h and 83h); Ctrl gives a control code on four keys.
Words CharacterWords(char c) {
  const auto word = key_word::ForCharacter(c);
  if (!word) return {};
  int scan = *word >> 8;
  if (scan >= 0x02 && scan <= 0x0D) scan += 0x76;
  Words words{*word, *word, kNone, static_cast<std::uint16_t>(scan << 8)};
  if (c == '[') words.ctrl = 0x1A1B;
  if (c == ']') words.ctrl = 0x1B1D;
  if (c == '\\') words.ctrl = 0x2B1C;
  if (c == '-') words.ctrl = 0x0C1F;
  return words;
}

}  // namespace

std::optional<std::uint16_t> BiosKeyWord(const KeyPress& press) {
  switch (press.key) {
    case PcKey::kLetter:
      return Pick(LetterWords(press.character), press);
    case PcKey::kDigit:
      return Pick(DigitWords(press.character), press);
    case PcKey::kCharacter:
      return Pick(CharacterWords(press.character), press);
    case PcKey::kFunction:
      return Pick(FunctionWords(press.function), press);
    default:
      return Pick(NamedKeyWords(press.key), press);
  }
}

KeyPress PressForCharacter(char c, bool ctrl, bool alt) {
  KeyPress press;
  press.ctrl = ctrl;
  press.alt = alt;
  press.character = c;
  if (c >= 'A' && c <= 'Z') {
    press.key = PcKey::kLetter;
    press.character = static_cast<char>(c - 'A' + 'a');
    press.shift = true;
  } else if (c >= 'a' && c <= 'z') {
    press.key = PcKey::kLetter;
  } else if (c >= '0' && c <= '9') {
    press.key = PcKey::kDigit;
  } else if (c == ' ') {
    press.key = PcKey::kSpace;
  } else {
    press.key = PcKey::kCharacter;
  }
  return press;
}

}  // namespace pc
