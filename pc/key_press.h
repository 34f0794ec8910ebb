// Keys as the keyboard's int 09h handler turns them into BIOS key words: which
// key was pressed and which modifiers were held. Every display that takes a
// person's keys (the terminal's decoder, the window) asks here.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// The keys whose words depend on the modifiers held.
enum class PcKey : std::uint8_t {
  kLetter,     // character 'a'-'z'
  kDigit,      // character '0'-'9', the main row
  kCharacter,  // any other printable character, as typed (Shift already applied)
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kSpace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kFunction,  // function 1-12
};

struct KeyPress {
  PcKey key = PcKey::kLetter;
  char character = 0;
  int function = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The word the BIOS stores for the press (scan code << 8 | ASCII). Alt wins
// over Ctrl, Ctrl over Shift, as in the BIOS; nothing for a combination that
// gives no key word (Ctrl with most digits).
std::optional<std::uint16_t> BiosKeyWord(const KeyPress& press);

// The press that types c with the modifiers held: a letter of either case, a
// digit, a blank or another printable character.
KeyPress PressForCharacter(char c, bool ctrl, bool alt);

}  // namespace pc
