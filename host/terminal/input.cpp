#include "host/terminal/input.h"

#include <array>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace host::terminal {

namespace {

InputEvent Key(std::uint16_t word) {
  return InputEvent{InputEvent::Kind::kKey, word};
}

void PushCharacter(char c, std::vector<InputEvent>& out) {
  if (const auto word = pc::key_word::ForCharacter(c)) out.push_back(Key(*word));
}

// Ctrl with a letter gives ASCII 01h-1Ah with the letter's scan code.
void PushControl(std::uint8_t code, std::vector<InputEvent>& out) {
  if (const auto word = pc::key_word::ForCharacter(static_cast<char>('a' + code - 1))) {
    out.push_back(Key(static_cast<std::uint16_t>((*word & 0xFF00) | code)));
  }
}

// The keys SS3 and CSI share as a final byte.
bool PushFinalKey(std::uint8_t final_byte, std::vector<InputEvent>& out) {
  switch (final_byte) {
    case 'A':
      out.push_back(Key(pc::key_word::kUp));
      return true;
    case 'B':
      out.push_back(Key(pc::key_word::kDown));
      return true;
    case 'C':
      out.push_back(Key(pc::key_word::kRight));
      return true;
    case 'D':
      out.push_back(Key(pc::key_word::kLeft));
      return true;
    case 'H':
      out.push_back(Key(pc::key_word::kHome));
      return true;
    case 'F':
      out.push_back(Key(pc::key_word::kEnd));
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      out.push_back(Key(pc::key_word::Function(final_byte - 'P' + 1)));
      return true;
    default:
      return false;
  }
}

// CSI n ~: the VT220 editing keys, rxvt's Home/End, and the function keys.
void PushTildeKey(int n, std::vector<InputEvent>& out) {
  switch (n) {
    case 1:
    case 7:
      out.push_back(Key(pc::key_word::kHome));
      return;
    case 4:
    case 8:
      out.push_back(Key(pc::key_word::kEnd));
      return;
    case 2:
      out.push_back(Key(pc::key_word::kIns));
      return;
    case 3:
      out.push_back(Key(pc::key_word::kDel));
      return;
    case 5:
      out.push_back(Key(pc::key_word::kPgUp));
      return;
    case 6:
      out.push_back(Key(pc::key_word::kPgDn));
      return;
    default:
      break;
  }
  // 11-15 F1-F5, 17-21 F6-F10, 23-24 F11-F12: gaps where keys were once.
  int f = 0;
  if (n >= 11 && n <= 15) f = n - 10;
  if (n >= 17 && n <= 21) f = n - 11;
  if (n == 23 || n == 24) f = n - 12;
  if (f != 0) out.push_back(Key(pc::key_word::Function(f)));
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

void KeyDecoder::StartSequence(State state) {
  state_ = state;
  params_ = {};
  param_count_ = 0;
  private_ = false;
  sub_param_ = false;
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<InputEvent>& out) {
  state_ = State::kGround;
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
      if (byte == '[') {
        StartSequence(State::kCsi);
      } else if (byte == 'O') {
        StartSequence(State::kSs3);
      } else if (byte == 'P') {
        state_ = State::kDcs;
        dcs_bytes_.clear();
      } else {
        // Escape, then the byte on its own (Alt with a key, or a second Escape).
        out.push_back(Key(pc::key_word::kEscape));
        Ground(byte, out);
      }
      return;
    case State::kSs3:
      if (byte >= '0' && byte <= '9') return;  // an old xterm's modifier digit
      state_ = State::kGround;
      if (byte == 'M') {
        out.push_back(Key(pc::key_word::kEnter));  // keypad Enter
      } else if (byte < 0x20 || byte == 0x7F) {
        Ground(byte, out);
      } else {
        PushFinalKey(byte, out);
      }
      return;
    case State::kLinuxFunction:
      state_ = State::kGround;
      if (byte >= 'A' && byte <= 'E') out.push_back(Key(pc::key_word::Function(byte - 'A' + 1)));
      return;
    case State::kDcs:
      if (byte == 0x1B) {
        state_ = State::kDcsEscape;
      } else if (byte == 0x07) {
        state_ = State::kGround;  // BEL ends it for some terminals
      } else if (dcs_bytes_.size() < kMaxDcsBytes) {
        dcs_bytes_ += static_cast<char>(byte);
      }
      return;
    case State::kDcsEscape:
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
  } else {
    // A control byte cuts the sequence off; it counts on its own.
    Ground(byte, out);
  }
}

void KeyDecoder::DispatchCsi(std::uint8_t final_byte, std::vector<InputEvent>& out) {
  const int first = param_count_ > 0 ? params_[0] : 0;
  const int modifiers = param_count_ > 1 && params_[1] > 0 ? params_[1] - 1 : 0;
  if (final_byte == '~') {
    PushTildeKey(first, out);
  } else if (final_byte == 'Z') {
    out.push_back(Key(0x0F00));  // Shift-Tab
  } else if (final_byte == 'u') {
    // Kitty keyboard protocol: the key's code point and its modifiers.
    const bool ctrl = (modifiers & 4) != 0;
    if (ctrl && first == 'c') {
      out.push_back(InputEvent{InputEvent::Kind::kCtrlBreak, pc::key_word::kCtrlBreak});
    } else if (ctrl && first == 'z') {
      out.push_back(InputEvent{InputEvent::Kind::kSuspend, 0});
    } else if (ctrl && first >= 'a' && first <= 'z') {
      PushControl(static_cast<std::uint8_t>(first - 'a' + 1), out);
    } else if (first == 27) {
      out.push_back(Key(pc::key_word::kEscape));
    } else if (first == 13) {
      out.push_back(Key(pc::key_word::kEnter));
    } else if (first == 9) {
      out.push_back(Key(pc::key_word::kTab));
    } else if (first == 127) {
      out.push_back(Key(pc::key_word::kBackspace));
    } else if (first >= 0x20 && first < 0x7F) {
      PushCharacter(static_cast<char>(first), out);
    } else {
      PushKittyKeypadKey(first, out);
    }
  } else {
    PushFinalKey(final_byte, out);
  }
}

void KeyDecoder::TimedOut(std::vector<InputEvent>& out) {
  const State was = state_;
  const bool bare = param_count_ == 0 && !private_;
  state_ = State::kGround;
  if (was == State::kEscape) {
    out.push_back(Key(pc::key_word::kEscape));
  } else if (was == State::kCsi && bare) {
    out.push_back(Key(pc::key_word::kEscape));  // Escape, then '[' on its own
    PushCharacter('[', out);
  } else if (was == State::kSs3) {
    out.push_back(Key(pc::key_word::kEscape));
    PushCharacter('O', out);
  } else if (was == State::kDcs || was == State::kDcsEscape) {
    // No terminator: typed by hand after all (Alt-Shift-P and what followed).
    out.push_back(Key(pc::key_word::kEscape));
    PushCharacter('P', out);
    const std::string typed = std::move(dcs_bytes_);
    dcs_bytes_.clear();
    for (const char c : typed) Feed(static_cast<std::uint8_t>(c), out);
    if (was == State::kDcsEscape) Feed(0x1B, out);
    // What the last bytes began (an Escape, a character's first byte) has timed out too.
    if (Pending()) TimedOut(out);
  }
}

}  // namespace host::terminal
