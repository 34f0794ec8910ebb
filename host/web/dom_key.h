// A key pressed in the page, as the browser reports it, into what the PC's
// keyboard makes of it: the BIOS word the window and the terminal would type
// for the same key, or Ctrl-Break.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host::web {

// A keydown event's fields: key is what the key means in the person's layout
// ("a", "A", "ArrowUp", "F1"), code the key's place on a US keyboard ("KeyA",
// "Digit1", "Pause").
struct DomKeyEvent {
  std::string_view key;
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // AltGr, which types characters on many layouts
};

struct TypedKey {
  bool ctrl_break = false;
  std::uint16_t word = 0;  // scan code << 8 | ASCII, when not Ctrl-Break
};

// What the key types on the PC: Ctrl-C and Ctrl-Pause (Ctrl-Break) give
// Ctrl-Break; printable characters are taken as the layout gives them; under
// Ctrl or Alt a letter or digit the layout does not name is taken from the
// key's place. Nothing for keys a US PC keyboard lacks and combinations with
// no key word.
std::optional<TypedKey> KeyFor(const DomKeyEvent& event);

}  // namespace host::web
