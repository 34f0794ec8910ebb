// Terminal input bytes to BIOS key words: a byte-at-a-time decoder.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace host::terminal {

struct InputEvent {
  enum class Kind : std::uint8_t { kKey, kCtrlBreak, kSuspend };
  Kind kind = Kind::kKey;
  std::uint16_t key_word = 0;  // kKey: scan code << 8 | ASCII
  bool operator==(const InputEvent&) const = default;
};
// As "key 1C0D", for messages and failing tests.
std::ostream& operator<<(std::ostream& out, const InputEvent& event);

// Knows the xterm, VT220, rxvt and Linux console forms of the cursor, editing
// and function keys, and the kitty keyboard protocol's CSI u form. Terminal
// reports (CSI with a leader byte, CSI ... t) and every string a terminal
// sends (DCS, APC, OSC, PM, SOS) are dropped whenever they arrive. Escape
// sent at once with a key (a printable character, Enter, Tab, Backspace,
// Escape, or a cursor or function key's sequence) is Alt with that key. A
// lone Escape cannot be told from the start of a sequence until no byte
// follows for a while: the caller calls TimedOut when Pending() has stayed
// true ~30 ms.
class KeyDecoder {
 public:
  // Appends the events this byte completes.
  void Feed(std::uint8_t byte, std::vector<InputEvent>& out);
  bool Pending() const { return state_ != State::kGround; }
  // No byte came soon enough: a lone Escape is the Escape key.
  void TimedOut(std::vector<InputEvent>& out);

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,
    kCsi,
    kSs3,
    kLinuxFunction,
    kUtf8,
    kString,        // after ESC P, _, ], ^ or X: a report, or Alt with that key
    kStringEscape,  // an Escape inside it: ST or the start of something else
  };
  static constexpr int kMaxParams = 4;
  static constexpr std::size_t kMaxStringBytes = 256;

  void Ground(std::uint8_t byte, std::vector<InputEvent>& out);
  void AfterEscape(std::uint8_t byte, std::vector<InputEvent>& out);
  void DispatchCsi(std::uint8_t final_byte, std::vector<InputEvent>& out);
  void StartSequence(State state);
  // Escape on its own, or Alt with it after a second Escape.
  void PushEscape(std::vector<InputEvent>& out);

  State state_ = State::kGround;
  bool alt_ = false;  // an Escape came before the sequence's own: Alt is held
  std::array<int, kMaxParams> params_{};
  int param_count_ = 0;       // parameters begun so far
  bool private_ = false;      // a leader byte (< = > ?): a report, not a key
  bool sub_param_ = false;    // after ':' until the next ';'
  int utf8_remaining_ = 0;    // continuation bytes still to skip
  char string_kind_ = 0;      // the string's introducer
  std::string string_bytes_;  // kept to be typed if no terminator comes
};

}  // namespace host::terminal
