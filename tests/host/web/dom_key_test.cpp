/*
 * Checks KeyFor against a table of browser key events and the BIOS keyboard words they should
 * type. Key builds each event, Typed turns the result into a word or a negative sentinel, and Hex
 * renders both sides as text. Each failure then shows readable values labelled with the case's
 * description.
 */
#include "host/web/dom_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using host::web::DomKeyEvent;
using host::web::KeyFor;

struct KeyCase {
  const char* what;
  DomKeyEvent event;
  int word;  // the BIOS word typed; -1: nothing; -2: Ctrl-Break
};

// Negative values cannot collide with any 16-bit word from 0x0000 to 0xFFFF.
constexpr int kNothing = -1;
constexpr int kCtrlBreak = -2;

// The modifiers default to off and come in the order shift, ctrl, alt, alt_graph, so Key("a",
// "KeyA", false, true) means Ctrl+a.
DomKeyEvent Key(const char* key, const char* code, bool shift = false, bool ctrl = false,
                bool alt = false, bool alt_graph = false) {
  return {key, code, shift, ctrl, alt, alt_graph};
}

int Typed(const DomKeyEvent& event) {
  const auto typed = KeyFor(event);
  if (!typed) return kNothing;
  // ctrl_break is checked first, so a Ctrl-Break result is reported as kCtrlBreak whatever its
  // word holds.
  return typed->ctrl_break ? kCtrlBreak : typed->word;
}

std::string Hex(int word) {
  if (word == kNothing) return "nothing";
  if (word == kCtrlBreak) return "Ctrl-Break";
  char text[8];
  // Gives four upper-case digits, e.g. 0x1E61 becomes "1E61": scan code 1E in the high byte and
  // 'a' in the low byte. The buffer holds the four digits plus the terminator.
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

TEST(DomKey, TypesTheWordsOfThePcKeyboard) {
  const KeyCase cases[] = {
      {"a letter", Key("a", "KeyA"), 0x1E61},
      {"Shift gives the capital", Key("A", "KeyA", true), 0x1E41},
      {"Ctrl gives the control code", Key("a", "KeyA", false, true), 0x1E01},
      {"Alt gives the scan code alone", Key("a", "KeyA", false, false, true), 0x1E00},
      {"a character the layout makes with Shift", Key("!", "Digit1", true), 0x0221},
      {"the space bar", Key(" ", "Space"), 0x3920},
      {"Enter", Key("Enter", "Enter"), 0x1C0D},
      {"the keypad's Enter", Key("Enter", "NumpadEnter"), 0x1C0D},
      {"Alt+Enter", Key("Enter", "Enter", false, false, true), 0x1C00},
      {"Esc", Key("Escape", "Escape"), 0x011B},
      {"Shift+Tab", Key("Tab", "Tab", true), 0x0F00},
      {"Down", Key("ArrowDown", "ArrowDown"), 0x5000},
      {"the keypad's 2 without Num Lock", Key("ArrowDown", "Numpad2"), 0x5000},
      {"Ctrl+Up", Key("ArrowUp", "ArrowUp", false, true), 0x8D00},
      {"PgDn", Key("PageDown", "PageDown"), 0x5100},
      {"F1", Key("F1", "F1"), 0x3B00},
      {"Shift+F1", Key("F1", "F1", true), 0x5400},
      {"F10", Key("F10", "F10"), 0x4400},
      {"F12", Key("F12", "F12"), 0x8600},
      {"Ctrl+2 is NUL", Key("2", "Digit2", false, true), 0x0300},
      {"Ctrl+[ is ESC", Key("[", "BracketLeft", false, true), 0x1A1B},
      {"AltGr types the layout's character", Key("@", "KeyQ", false, true, true, true), 0x0340},
      {"Alt where the layout makes another character", Key("\xC3\xA5", "KeyA", false, false, true),
       0x1E00},
      {"Ctrl+C", Key("c", "KeyC", false, true), kCtrlBreak},
      {"Ctrl+Pause", Key("Cancel", "Pause", false, true), kCtrlBreak},
      {"Ctrl+Alt+C is Alt's", Key("c", "KeyC", false, true, true), 0x2E00},
      {"C alone", Key("c", "KeyC"), 0x2E63},
      {"Ctrl+1 has no word", Key("1", "Digit1", false, true), kNothing},
      {"F13 is not on the PC", Key("F13", "F13"), kNothing},
      {"nor F0", Key("F0", ""), kNothing},
      {"a character outside ASCII", Key("\xC3\xA9", "Digit2"), kNothing},
      {"a dead key", Key("Dead", "BracketLeft"), kNothing},
      {"a modifier alone", Key("Shift", "ShiftLeft", true), kNothing},
      {"a key with no name", Key("Unidentified", ""), kNothing},
  };
  for (const KeyCase& c : cases) {
    // Compares strings instead of ints so a mismatch prints "nothing" or "Ctrl-Break" rather than
    // a bare negative number.
    EXPECT_EQ(Hex(Typed(c.event)), Hex(c.word)) << c.what;
  }
}

}  // namespace
