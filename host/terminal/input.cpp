#include "host/terminal/input.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "pc/key_press.h"
#include "pc/keyboard.h"

namespace host::terminal {

namespace {

InputEvent Key(std::uint16_t word) {
  return InputEvent{InputEvent::Kind::kKey, word};
}

// The modifiers a terminal reports with a key: its parameter less one holds
// Shift (1), Alt (2) and Ctrl (4).
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Modifiers FromParameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

void PushPress(pc::KeyPress press, Modifiers held, std::vector<InputEvent>& out) {
  press.shift = press.shift || held.shift;
  press.alt = press.alt || held.alt;
  press.ctrl = press.ctrl || held.ctrl;
  if (const auto word = pc::BiosKeyWord(press)) out.push_back(Key(*word));
}

void PushNamed(pc::PcKey key, Modifiers held, std::vector<InputEvent>& out) {
  PushPress({.key = key}, held, out);
}

void PushFunction(int n, Modifiers held, std::vector<InputEvent>& out) {
  PushPress({.key = pc::PcKey::kFunction, .function = n}, held, out);
}

void PushCharacter(char c, std::vector<InputEvent>& out) {
  if (const auto word = pc::key_word::ForCharacter(c)) out.push_back(Key(*word));
}

// Ctrl with a letter gives ASCII 01h-1Ah with the letter's scan code.
void PushControl(std::uint8_t code, std::vector<InputEvent>& out) {
  PushPress(pc::PressForCharacter(static_cast<char>('a' + code - 1), true, false), {}, out);
}

// Alt with a key: ASCII 0 and the key's scan code (see pc::BiosKeyWord).
void PushAlt(char c, std::vector<InputEvent>& out) {
  PushPress(pc::PressForCharacter(c, false, true), {}, out);
}

// The keys a terminal sends as a control byte that Escape before it makes Alt
// with: Enter (CR, or LF for Ctrl+Enter, where Alt wins), Tab and Backspace.
bool PushAltControl(std::uint8_t byte, std::vector<InputEvent>& out) {
  constexpr Modifiers kAlt{.alt = true};
  if (byte == '\r' || byte == '\n') {
    PushNamed(pc::PcKey::kEnter, kAlt, out);
  } else if (byte == '\t') {
    PushNamed(pc::PcKey::kTab, kAlt, out);
  } else if (byte == 0x08 || byte == 0x7F) {
    PushNamed(pc::PcKey::kBackspace, kAlt, out);
  } else {
    return false;
  }
  return true;
}

// The introducers of the strings terminals send: device control, operating
// system command, privacy message, application program command, and SOS.
bool StartsString(std::uint8_t byte) {
  return byte == 'P' || byte == ']' || byte == '^' || byte == '_' || byte == 'X';
}

// The keys SS3 and CSI share as a final byte.
bool PushFinalKey(std::uint8_t final_byte, Modifiers held, std::vector<InputEvent>& out) {
  switch (final_byte) {
    case 'A':
      PushNamed(pc::PcKey::kUp, held, out);
      return true;
    case 'B':
      PushNamed(pc::PcKey::kDown, held, out);
      return true;
    case 'C':
      PushNamed(pc::PcKey::kRight, held, out);
      return true;
    case 'D':
      PushNamed(pc::PcKey::kLeft, held, out);
      return true;
    case 'H':
      PushNamed(pc::PcKey::kHome, held, out);
      return true;
    case 'F':
      PushNamed(pc::PcKey::kEnd, held, out);
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      PushFunction(final_byte - 'P' + 1, held, out);
      return true;
    default:
      return false;
  }
}

// CSI n ~: the VT220 editing keys, rxvt's Home/End, and the function keys.
void PushTildeKey(int n, Modifiers held, std::vector<InputEvent>& out) {
  switch (n) {
    case 1:
    case 7:
      PushNamed(pc::PcKey::kHome, held, out);
      return;
    case 4:
    case 8:
      PushNamed(pc::PcKey::kEnd, held, out);
      return;
    case 2:
      PushNamed(pc::PcKey::kIns, held, out);
      return;
    case 3:
      PushNamed(pc::PcKey::kDel, held, out);
      return;
    case 5:
      PushNamed(pc::PcKey::kPgUp, held, out);
      return;
    case 6:
      PushNamed(pc::PcKey::kPgDn, held, out);
      return;
    default:
      break;
  }
  // 11-15 F1-F5, 17-21 F6-F10, 23-24 F11-F12: gaps where keys were once.
  int f = 0;
  if (n >= 11 && n <= 15) f = n - 10;
  if (n >= 17 && n <= 21) f = n - 11;
  if (n == 23 || n == 24) f = n - 12;
  if (f != 0) PushFunction(f, held, out);
}

// Kitty's own numbers for the keypad, which disambiguation reports apart
// from the main keys.
void PushKittyKeypadKey(int code, std::vector<InputEvent>& out) {
  constexpr int kKeypadZero = 57399;
  constexpr std::string_view kKeypadText = "0123456789./*-+\r=,";
  constexpr int kKeypadLeft = 57417;
  constexpr std::array<std::uint16_t, 10> kKeypadMoves{
      pc::key_word::kLeft, pc::key_word::kRight, pc::key_word::kUp,   pc::key_word::kDown,
      pc::key_word::kPgUp, pc::key_word::kPgDn,  pc::key_word::kHome, pc::key_word::kEnd,
      pc::key_word::kIns,  pc::key_word::kDel};
  const int text = code - kKeypadZero;
  const int move = code - kKeypadLeft;
  if (text >= 0 && text < static_cast<int>(kKeypadText.size())) {
    const char c = kKeypadText[static_cast<std::size_t>(text)];
    if (c == '\r') {
      out.push_back(Key(pc::key_word::kEnter));
    } else {
      PushCharacter(c, out);
    }
  } else if (move >= 0 && move < static_cast<int>(kKeypadMoves.size())) {
    out.push_back(Key(kKeypadMoves[static_cast<std::size_t>(move)]));
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const InputEvent& event) {
  constexpr const char* kKinds[] = {"key", "ctrl-break", "suspend"};
  char word[8];
  std::snprintf(word, sizeof word, "%04X", event.key_word);
  return out << kKinds[static_cast<int>(event.kind)] << ' ' << word;
}

void KeyDecoder::PushEscape(std::vector<InputEvent>& out) {
  PushNamed(pc::PcKey::kEscape, {.alt = alt_}, out);
  alt_ = false;
}

void KeyDecoder::StartSequence(State state) {
  state_ = state;
  params_ = {};
  param_count_ = 0;
  private_ = false;
  sub_param_ = false;
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<InputEvent>& out) {
  state_ = State::kGround;
  alt_ = false;
  if (byte == 0x1B) {
    state_ = State::kEscape;
  } else if (byte == 0x03) {
    out.push_back(InputEvent{InputEvent::Kind::kCtrlBreak, pc::key_word::kCtrlBreak});
  } else if (byte == 0x1A) {
    out.push_back(InputEvent{InputEvent::Kind::kSuspend, 0});
  } else if (byte == '\r' || byte == '\n') {
    out.push_back(Key(pc::key_word::kEnter));
  } else if (byte == '\t') {
    out.push_back(Key(pc::key_word::kTab));
  } else if (byte == 0x08 || byte == 0x7F) {
    out.push_back(Key(pc::key_word::kBackspace));
  } else if (byte >= 0x01 && byte <= 0x1A) {
    PushControl(byte, out);
  } else if (byte >= 0x20 && byte < 0x7F) {
    PushCharacter(static_cast<char>(byte), out);
  } else if (byte >= 0xC0 && byte < 0xF8) {
    // A character the PC's keyboard does not have: skip it whole.
    utf8_remaining_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    state_ = State::kUtf8;
  }
}

void KeyDecoder::Feed(std::uint8_t byte, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::kGround:
      Ground(byte, out);
      return;
    case State::kUtf8:
      if ((byte & 0xC0) == 0x80) {
        if (--utf8_remaining_ == 0) state_ = State::kGround;
        return;
      }
      Ground(byte, out);
      return;
    case State::kEscape:
      AfterEscape(byte, out);
      return;
    case State::kSs3:
      if (byte >= '0' && byte <= '9') return;  // an old xterm's modifier digit
      state_ = State::kGround;
      if (byte == 'M') {
        PushNamed(pc::PcKey::kEnter, {.alt = alt_}, out);  // keypad Enter
      } else if (byte < 0x20 || byte == 0x7F) {
        Ground(byte, out);
      } else {
        PushFinalKey(byte, {.alt = alt_}, out);
      }
      alt_ = false;
      return;
    case State::kLinuxFunction:
      state_ = State::kGround;
      if (byte >= 'A' && byte <= 'E') PushFunction(byte - 'A' + 1, {.alt = alt_}, out);
      alt_ = false;
      return;
    case State::kString:
      if (byte == 0x1B) {
        state_ = State::kStringEscape;
      } else if (byte == 0x07) {
        state_ = State::kGround;  // BEL ends it for some terminals
      } else if (string_bytes_.size() < kMaxStringBytes) {
        string_bytes_ += static_cast<char>(byte);
      }
      return;
    case State::kStringEscape:
      if (byte == '\\') {
        state_ = State::kGround;  // ST: a whole report, dropped
      } else {
        state_ = State::kEscape;  // cut short: the Escape starts anew
        Feed(byte, out);
      }
      return;
    case State::kCsi:
      break;
  }

  // Inside CSI.
  if (byte == '[' && param_count_ == 0 && !private_) {
    state_ = State::kLinuxFunction;  // ESC [ [ A-E: the Linux console's F1-F5
  } else if (byte >= '0' && byte <= '9') {
    if (param_count_ == 0) param_count_ = 1;
    int& p = params_[static_cast<std::size_t>(param_count_ - 1)];
    if (!sub_param_ && p < 100000) p = p * 10 + (byte - '0');
  } else if (byte == ';') {
    if (param_count_ == 0) param_count_ = 1;
    if (param_count_ < kMaxParams) ++param_count_;
    sub_param_ = false;
  } else if (byte == ':') {
    sub_param_ = true;  // kitty's shifted and base keys: not needed
  } else if (byte >= '<' && byte <= '?') {
    private_ = true;
  } else if (byte >= 0x20 && byte <= 0x2F) {
    // Intermediate bytes: no key uses them.
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    if (!private_) DispatchCsi(byte, out);
    alt_ = false;
  } else {
    // A control byte cuts the sequence off; it counts on its own.
    Ground(byte, out);
  }
}

void KeyDecoder::AfterEscape(std::uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == '[') {
    StartSequence(State::kCsi);
  } else if (byte == 'O') {
    StartSequence(State::kSs3);
  } else if (byte == 0x1B) {
    // A second Escape: Alt with whatever the next one begins (rxvt's Alt
    // with a cursor key), or with Escape itself. A third is a key again.
    if (alt_) {
      PushEscape(out);
    } else {
      alt_ = true;
    }
  } else if (!alt_ && StartsString(byte)) {
    state_ = State::kString;
    string_kind_ = static_cast<char>(byte);
    string_bytes_.clear();
  } else if (byte >= 0x20 && byte < 0x7F) {
    // Sent at once after Escape: the key was typed with Alt.
    state_ = State::kGround;
    alt_ = false;
    PushAlt(static_cast<char>(byte), out);
  } else if (PushAltControl(byte, out)) {
    state_ = State::kGround;
    alt_ = false;
  } else {
    // Escape, then the byte on its own (Ctrl-C, Ctrl-Z, another control).
    PushEscape(out);
    Ground(byte, out);
  }
}

void KeyDecoder::DispatchCsi(std::uint8_t final_byte, std::vector<InputEvent>& out) {
  const int first = param_count_ > 0 ? params_[0] : 0;
  Modifiers held = FromParameter(param_count_ > 1 ? params_[1] : 0);
  held.alt = held.alt || alt_;
  alt_ = false;
  if (final_byte == '~') {
    PushTildeKey(first, held, out);
  } else if (final_byte == 'Z') {
    PushNamed(pc::PcKey::kTab, {.shift = true}, out);  // back tab
  } else if (final_byte == 'u') {
    // Kitty keyboard protocol: the key's code point and its modifiers.
    if (held.ctrl && first == 'c') {
      out.push_back(InputEvent{InputEvent::Kind::kCtrlBreak, pc::key_word::kCtrlBreak});
    } else if (held.ctrl && first == 'z') {
      out.push_back(InputEvent{InputEvent::Kind::kSuspend, 0});
    } else if (first == 27) {
      PushNamed(pc::PcKey::kEscape, held, out);
    } else if (first == 13) {
      PushNamed(pc::PcKey::kEnter, held, out);
    } else if (first == 9) {
      PushNamed(pc::PcKey::kTab, held, out);
    } else if (first == 127) {
      PushNamed(pc::PcKey::kBackspace, held, out);
    } else if (first >= 0x20 && first < 0x7F) {
      PushPress(pc::PressForCharacter(static_cast<char>(first), false, false), held, out);
    } else {
      PushKittyKeypadKey(first, out);
    }
  } else {
    PushFinalKey(final_byte, held, out);
  }
}

void KeyDecoder::TimedOut(std::vector<InputEvent>& out) {
  const State was = state_;
  const bool bare = param_count_ == 0 && !private_;
  state_ = State::kGround;
  if (was == State::kEscape) {
    PushEscape(out);
    return;
  }
  alt_ = false;
  if (was == State::kCsi && bare) {
    PushAlt('[', out);  // nothing followed: Alt-[ after all
  } else if (was == State::kSs3) {
    PushAlt('O', out);
  } else if (was == State::kString || was == State::kStringEscape) {
    // No terminator: typed by hand after all (Alt with the introducer's key,
    // then what followed).
    PushAlt(string_kind_, out);
    const std::string typed = std::move(string_bytes_);
    string_bytes_.clear();
    for (const char c : typed) Feed(static_cast<std::uint8_t>(c), out);
    if (was == State::kStringEscape) Feed(0x1B, out);
    // What the last bytes began (an Escape, a character's first byte) has timed out too.
    if (Pending()) TimedOut(out);
  }
}

}  // namespace host::terminal
