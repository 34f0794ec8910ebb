// The key script: keys, waits and snapshots on a timeline from program start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"

namespace host {

struct ScriptEvent {
  enum class Kind { kKey, kCtrlBreak, kSnap, kRecord, kStopRecording };
  Kind kind = Kind::kKey;
  pc::Micros at{};
  std::uint16_t key_word = 0;  // kKey: scan code << 8 | ASCII
  std::string path;            // kSnap, kRecord
};

// A key is typed at the timeline's moment, which then moves on this much, so
// the program has handled it before the next token.
inline constexpr pc::Micros kKeySpacing = pc::MillisToMicros(100);

struct KeyScript {
  std::vector<ScriptEvent> events;  // in time order
  pc::Micros end{};                 // the timeline's end, after any trailing wait
};

// Tokens separated by blanks: key names (Up Down Left Right PgUp PgDn Home End
// Ins Del F1..F12 Enter Esc Space Tab Backspace Ctrl-Break), one printable
// character, wait:MS, snap:PATH (.bin .txt .json .png), rec:PATH.png and
// rec:stop (one recording at a time). On error, names the token.
std::optional<KeyScript> ParseKeyScript(std::string_view text, std::string& error);

// The --keys option's value: the script itself, or @FILE for the script in
// FILE ("@" alone is the key). On error, says which file or token.
std::optional<KeyScript> ParseKeyScriptOption(std::string_view value, std::string& error);

// The key word of a key name, or nothing.
std::optional<std::uint16_t> KeyWordForName(std::string_view name);

}  // namespace host
