// Keys a person presses in the window, as the BIOS key words a PC keyboard
// gives for them. No SDL here: the window turns its events into KeyPress.
#pragma once

#include <cstdint>
#include <optional>

namespace host::window {

// The keys whose words depend on the modifiers held; printable characters
// without Ctrl or Alt come as text instead (pc::key_word::ForCharacter).
enum class PcKey : std::uint8_t {
  kLetter,  // character 'a'-'z'
  kDigit,   // character '0'-'9', the main row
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

}  // namespace host::window
