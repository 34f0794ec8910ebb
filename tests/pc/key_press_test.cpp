// The BIOS key word for each PC key with each modifier, as int 16h returns it.
#include "pc/key_press.h"

#include <gtest/gtest.h>

namespace {

using pc::BiosKeyWord;
using pc::KeyPress;
using pc::PcKey;

// kCtrlShift and kAltCtrl exist to test which modifier takes precedence when two are held.
enum class Held { kNone, kShift, kCtrl, kAlt, kCtrlShift, kAltCtrl };

// The function number is read only for kFunction keys, 1 to 13 here. The character is read for
// letters, digits and other characters; other keys leave both at 0.
KeyPress Press(PcKey key, Held held, char character = 0, int function = 0) {
  KeyPress press;
  press.key = key;
  press.character = character;
  press.function = function;
  press.shift = held == Held::kShift || held == Held::kCtrlShift;
  press.ctrl = held == Held::kCtrl || held == Held::kCtrlShift || held == Held::kAltCtrl;
  press.alt = held == Held::kAlt || held == Held::kAltCtrl;
  return press;
}

TEST(KeyWords, EachKeyWithEachModifier) {
  struct Case {
    const char* name;
    KeyPress press;
    std::optional<std::uint16_t> word;
  };
  // The high byte of each word is the key's scan code and the low byte its character. For example,
  // 0x1E61 is scan code 0x1E with 'a' (0x61); Shift turns it into 'A' (0x41), Ctrl into 0x01, and
  // Alt into a low byte of 0. Some keys ignore a modifier: Shift+Esc, Ctrl+Space and Shift+Up give
  // the same words as the bare keys. A word of nullopt means the combination has no word, as for
  // Ctrl+5, F13 and Ctrl+;.
  const Case cases[] = {
      {"a", Press(PcKey::kLetter, Held::kNone, 'a'), 0x1E61},
      {"Shift+a", Press(PcKey::kLetter, Held::kShift, 'a'), 0x1E41},
      {"Ctrl+a", Press(PcKey::kLetter, Held::kCtrl, 'a'), 0x1E01},
      {"Alt+a", Press(PcKey::kLetter, Held::kAlt, 'a'), 0x1E00},
      {"Ctrl+Shift+z: Ctrl wins", Press(PcKey::kLetter, Held::kCtrlShift, 'z'), 0x2C1A},
      {"Alt+Ctrl+m: Alt wins", Press(PcKey::kLetter, Held::kAltCtrl, 'm'), 0x3200},
      {"1", Press(PcKey::kDigit, Held::kNone, '1'), 0x0231},
      {"Shift+2", Press(PcKey::kDigit, Held::kShift, '2'), 0x0340},
      {"Ctrl+2", Press(PcKey::kDigit, Held::kCtrl, '2'), 0x0300},
      {"Ctrl+6", Press(PcKey::kDigit, Held::kCtrl, '6'), 0x071E},
      {"Ctrl+5", Press(PcKey::kDigit, Held::kCtrl, '5'), std::nullopt},
      {"Alt+1", Press(PcKey::kDigit, Held::kAlt, '1'), 0x7800},
      {"Alt+0", Press(PcKey::kDigit, Held::kAlt, '0'), 0x8100},
      {"Enter", Press(PcKey::kEnter, Held::kNone), 0x1C0D},
      {"Ctrl+Enter", Press(PcKey::kEnter, Held::kCtrl), 0x1C0A},
      {"Esc", Press(PcKey::kEscape, Held::kShift), 0x011B},
      {"Backspace", Press(PcKey::kBackspace, Held::kNone), 0x0E08},
      {"Ctrl+Backspace", Press(PcKey::kBackspace, Held::kCtrl), 0x0E7F},
      {"Tab", Press(PcKey::kTab, Held::kNone), 0x0F09},
      {"Shift+Tab", Press(PcKey::kTab, Held::kShift), 0x0F00},
      {"Space", Press(PcKey::kSpace, Held::kCtrl), 0x3920},
      {"Up", Press(PcKey::kUp, Held::kNone), 0x4800},
      {"Shift+Up", Press(PcKey::kUp, Held::kShift), 0x4800},
      {"Ctrl+Left", Press(PcKey::kLeft, Held::kCtrl), 0x7300},
      {"Ctrl+Right", Press(PcKey::kRight, Held::kCtrl), 0x7400},
      {"Alt+Down", Press(PcKey::kDown, Held::kAlt), 0xA000},
      {"Ctrl+Home", Press(PcKey::kHome, Held::kCtrl), 0x7700},
      {"Ctrl+End", Press(PcKey::kEnd, Held::kCtrl), 0x7500},
      {"PgUp", Press(PcKey::kPgUp, Held::kNone), 0x4900},
      {"Ctrl+PgUp", Press(PcKey::kPgUp, Held::kCtrl), 0x8400},
      {"Ctrl+PgDn", Press(PcKey::kPgDn, Held::kCtrl), 0x7600},
      {"Ins", Press(PcKey::kIns, Held::kNone), 0x5200},
      {"Del", Press(PcKey::kDel, Held::kNone), 0x5300},
      {"F1", Press(PcKey::kFunction, Held::kNone, 0, 1), 0x3B00},
      {"Shift+F1", Press(PcKey::kFunction, Held::kShift, 0, 1), 0x5400},
      {"Ctrl+F1", Press(PcKey::kFunction, Held::kCtrl, 0, 1), 0x5E00},
      {"Alt+F1", Press(PcKey::kFunction, Held::kAlt, 0, 1), 0x6800},
      {"F10", Press(PcKey::kFunction, Held::kNone, 0, 10), 0x4400},
      {"Alt+F10", Press(PcKey::kFunction, Held::kAlt, 0, 10), 0x7100},
      {"F11", Press(PcKey::kFunction, Held::kNone, 0, 11), 0x8500},
      {"Shift+F11", Press(PcKey::kFunction, Held::kShift, 0, 11), 0x8700},
      {"F12", Press(PcKey::kFunction, Held::kNone, 0, 12), 0x8600},
      {"Ctrl+F12", Press(PcKey::kFunction, Held::kCtrl, 0, 12), 0x8A00},
      {"Alt+F12", Press(PcKey::kFunction, Held::kAlt, 0, 12), 0x8C00},
      {"F13", Press(PcKey::kFunction, Held::kNone, 0, 13), std::nullopt},
      {"Alt+-: the top row", Press(PcKey::kCharacter, Held::kAlt, '-'), 0x8200},
      {"Alt+_: the same key", Press(PcKey::kCharacter, Held::kAlt, '_'), 0x8200},
      {"Alt+[", Press(PcKey::kCharacter, Held::kAlt, '['), 0x1A00},
      {"Ctrl+[", Press(PcKey::kCharacter, Held::kCtrl, '['), 0x1A1B},
      {"Ctrl+\\", Press(PcKey::kCharacter, Held::kCtrl, '\\'), 0x2B1C},
      {"Ctrl+;: no word", Press(PcKey::kCharacter, Held::kCtrl, ';'), std::nullopt},
      {"?", Press(PcKey::kCharacter, Held::kShift, '?'), 0x353F},
  };
  // The case name in each failure tells which press gave the wrong word.
  for (const Case& c : cases) EXPECT_EQ(BiosKeyWord(c.press), c.word) << c.name;
}

// A character as a terminal sends it, with the modifiers it reports.
TEST(KeyWords, ThePressForACharacter) {
  // The case has no shift flag, because the character's case carries it. 'X' alone gives 0x2D58
  // and 'x' gives 0x2D78, with the same scan code 0x2D.
  struct Case {
    char c;
    bool ctrl;
    bool alt;
    std::optional<std::uint16_t> word;
  };
  // Alt with '=' or '+' gives the same word 0x8300, as '-' and '_' do above, because each pair
  // comes from one key.
  const Case cases[] = {
      {'x', false, false, 0x2D78}, {'X', false, false, 0x2D58}, {'X', false, true, 0x2D00},
      {'x', true, false, 0x2D18},  {'7', false, true, 0x7E00},  {' ', false, true, 0x3920},
      {'=', false, true, 0x8300},  {'+', false, true, 0x8300},  {'/', false, false, 0x352F},
  };
  // The word is checked through BiosKeyWord, so the press that PressForCharacter builds is judged
  // only by the word it produces.
  for (const Case& c : cases) {
    EXPECT_EQ(BiosKeyWord(pc::PressForCharacter(c.c, c.ctrl, c.alt)), c.word)
        << c.c << (c.ctrl ? " ctrl" : "") << (c.alt ? " alt" : "");
  }
}

}  // namespace
