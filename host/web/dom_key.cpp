#include "host/web/dom_key.h"

#include <array>
#include <utility>

#include "pc/key_press.h"

namespace host::web {

namespace {

using pc::KeyPress;
using pc::PcKey;

constexpr std::array<std::pair<std::string_view, PcKey>, 15> kNamedKeys{{
    {"Enter", PcKey::kEnter},
    {"Escape", PcKey::kEscape},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"PageUp", PcKey::kPgUp},
    {"PageDown", PcKey::kPgDn},
    {"Insert", PcKey::kIns},
    {"Delete", PcKey::kDel},
    {"Spacebar", PcKey::kSpace},  // older browsers' name for " "
}};

std::optional<PcKey> NamedKey(std::string_view key) {
  for (const auto& [name, pc_key] : kNamedKeys) {
    if (key == name) return pc_key;
  }
  return std::nullopt;
}

// "F1" to "F12": the function key's number.
std::optional<int> FunctionNumber(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int n = 0;
  for (const char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 12 || key[1] == '0') return std::nullopt;
  return n;
}

// The letter or digit on the key at code, for a key pressed with Ctrl or Alt.
std::optional<KeyPress> PressAtPlace(std::string_view code) {
  KeyPress press;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    press.key = PcKey::kLetter;
    press.character = static_cast<char>(code[3] - 'A' + 'a');
    return press;
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    press.key = PcKey::kDigit;
    press.character = code[5];
    return press;
  }
  return std::nullopt;
}

bool IsPrintable(std::string_view key) {
  return key.size() == 1 && key[0] >= ' ' && key[0] <= '~';
}

// A character key under Ctrl or Alt: a letter or digit as the layout names
// it, else the letter or digit at the key's place (Alt may have made it
// another character), else the character itself.
std::optional<KeyPress> PressWithModifier(const DomKeyEvent& event, bool ctrl, bool alt) {
  if (IsPrintable(event.key)) {
    const char c = event.key[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      return pc::PressForCharacter(c, ctrl, alt);
    }
  }
  if (auto placed = PressAtPlace(event.code)) return placed;
  if (IsPrintable(event.key)) return pc::PressForCharacter(event.key[0], ctrl, alt);
  return std::nullopt;
}

std::optional<KeyPress> PressFor(const DomKeyEvent& event, bool ctrl, bool alt) {
  KeyPress press;
  if (const auto named = NamedKey(event.key)) {
    press.key = *named;
  } else if (const auto function = FunctionNumber(event.key)) {
    press.key = PcKey::kFunction;
    press.function = *function;
  } else if (ctrl || alt) {
    const auto character = PressWithModifier(event, ctrl, alt);
    if (!character) return std::nullopt;
    press = *character;
  } else if (IsPrintable(event.key)) {
    // The layout has decided the character, Shift included.
    return pc::PressForCharacter(event.key[0], false, false);
  } else {
    return std::nullopt;  // dead keys, modifiers alone, characters a PC keyboard lacks
  }
  press.shift = event.shift;
  press.ctrl = ctrl;
  press.alt = alt;
  return press;
}

}  // namespace

std::optional<TypedKey> KeyFor(const DomKeyEvent& event) {
  // AltGr comes as Ctrl and Alt held together: it types the layout's character.
  const bool ctrl = event.ctrl && !event.alt_graph;
  const bool alt = event.alt && !event.alt_graph;
  if (ctrl && !alt &&
      (event.key == "c" || event.key == "C" || event.key == "Pause" || event.key == "Cancel" ||
       event.code == "Pause")) {
    return TypedKey{.ctrl_break = true};
  }
  const auto press = PressFor(event, ctrl, alt);
  if (!press) return std::nullopt;
  const auto word = pc::BiosKeyWord(*press);
  if (!word) return std::nullopt;
  return TypedKey{.word = *word};
}

}  // namespace host::web
