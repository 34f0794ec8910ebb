// Arbitrary --keys text through the key-script parser. A script that parses
// is a timeline in order, each key 100 ms after the moment it is typed at, and
// writing it back out (key names, waits, snapshots, recordings) parses to the
// same script.
// One that does not names a token the text holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/key_script.h"
#include "pc/clock.h"

namespace {

using fuzz_support::Check;
using host::ScriptEvent;

// A name for every key word some token gives.
const std::map<std::uint16_t, std::string>& KeyNames() {
  static const std::map<std::uint16_t, std::string> names = [] {
    std::map<std::uint16_t, std::string> made;
    for (const char* name : {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "Ins",
                             "Del", "Enter", "Esc", "Space", "Tab", "Backspace"}) {
      made.emplace(*host::KeyWordForName(name), name);
    }
    for (int f = 1; f <= 12; ++f) {
      const std::string name = "F" + std::to_string(f);
      made.emplace(*host::KeyWordForName(name), name);
    }
    for (int c = 0x21; c < 0x7F; ++c) {
      const std::string name(1, static_cast<char>(c));
      if (const auto word = host::KeyWordForName(name)) made.emplace(*word, name);
    }
    return made;
  }();
  return names;
}

// wait: tokens for a gap, none longer than a wait token may be.
std::string Waits(std::int64_t gap_us) {
  constexpr std::int64_t kLongestWaitMs = 86'400'000;
  Check(gap_us % 1000 == 0);
  std::string out;
  for (std::int64_t ms = gap_us / 1000; ms > 0; ms -= kLongestWaitMs) {
    out += "wait:" + std::to_string(std::min(ms, kLongestWaitMs)) + " ";
  }
  return out;
}

bool SameEvents(const host::KeyScript& a, const host::KeyScript& b) {
  if (a.end != b.end || a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const ScriptEvent& x = a.events[i];
    const ScriptEvent& y = b.events[i];
    if (x.kind != y.kind || x.at != y.at || x.key_word != y.key_word || x.path != y.path) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = host::ParseKeyScript(text, error);
  if (!script) {
    // "bad key script token 'TOKEN': why"
    const std::size_t open = error.find('\'');
    const std::size_t close = error.rfind("': ");
    Check(open != std::string::npos && close != std::string::npos && close > open);
    const std::string_view token = std::string_view(error).substr(open + 1, close - open - 1);
    Check(!token.empty() && text.find(token) != std::string_view::npos);
    return 0;
  }

  std::string written;
  pc::Micros at{};
  for (const ScriptEvent& event : script->events) {
    Check(event.at >= at);
    written += Waits((event.at - at).count);
    at = event.at;
    switch (event.kind) {
      case ScriptEvent::Kind::kKey: {
        const auto name = KeyNames().find(event.key_word);
        Check(name != KeyNames().end());
        written += name->second + " ";
        at += host::kKeySpacing;
        break;
      }
      case ScriptEvent::Kind::kCtrlBreak:
        written += "Ctrl-Break ";
        at += host::kKeySpacing;
        break;
      case ScriptEvent::Kind::kSnap:
        Check(event.path.ends_with(".bin") || event.path.ends_with(".txt") ||
              event.path.ends_with(".json") || event.path.ends_with(".png"));
        written += "snap:" + event.path + " ";
        break;
      case ScriptEvent::Kind::kRecord:
        Check(event.path.ends_with(".png"));
        written += "rec:" + event.path + " ";
        break;
      case ScriptEvent::Kind::kStopRecording:
        written += "rec:stop ";
        break;
    }
  }
  Check(script->end >= at);
  written += Waits((script->end - at).count);

  const auto again = host::ParseKeyScript(written, error);
  Check(again.has_value() && SameEvents(*script, *again));
  return 0;
}
