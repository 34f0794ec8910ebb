/*
 * Turns the --keys value into a KeyScript, a timeline of events starting at the program's start.
 * ParseKeyScriptOption either parses the value itself or reads the file named after '@' whole and
 * parses that. ParseKeyScript splits the text on blanks and keeps a moment, at: waits move it on,
 * keys and Ctrl-Break are placed at it and then move it on by kKeySpacing, and snapshots and
 * recordings are placed at it without moving it. KeyWordForName resolves a token to a key word.
 */
#include "host/key_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "pc/keyboard.h"

namespace host {

namespace {

// A file name with the extension, and something before it.
bool HasExtension(std::string_view path, std::string_view ext) {
  // "a.png" matches ".png"; ".png" alone is too short, and "dir/.png" fails because the character
  // before the extension is '/'.
  return path.ends_with(ext) && path.size() > ext.size() &&
         path[path.size() - ext.size() - 1] != '/';
}

// A file name with one of the snapshot forms' extensions.
bool HasSnapshotExtension(std::string_view path) {
  for (const std::string_view ext : {".bin", ".txt", ".json", ".png"}) {
    if (HasExtension(path, ext)) return true;
  }
  return false;
}

// The whole of the file at path; nothing, with errno saying why, when it
// cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string text;
  std::array<char, 65536> buffer;
  ssize_t got = 0;
  // A read of 0 is end of file; an interrupted read is retried, and any other failure leaves got
  // negative for the check below.
  while ((got = ::read(fd, buffer.data(), buffer.size())) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  // errno is saved before close, which may change it, so the caller's message names the read's
  // failure.
  const int read_errno = errno;
  ::close(fd);
  if (got < 0) {
    errno = read_errno;
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<KeyScript> ParseKeyScriptOption(std::string_view value, std::string& error) {
  // "@" alone, or a value not starting with '@', is the script itself, so "@" types the '@' key.
  if (!value.starts_with('@') || value.size() == 1) return ParseKeyScript(value, error);
  const std::string path(value.substr(1));
  errno = 0;
  const auto text = ReadWholeFile(path);
  if (!text) {
    error = "cannot read the key script " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  auto script = ParseKeyScript(*text, error);
  // The token named by ParseKeyScript is followed by the file it came from.
  if (!script) error += " (in " + path + ")";
  return script;
}

std::optional<std::uint16_t> KeyWordForName(std::string_view name) {
  using namespace pc::key_word;
  static constexpr std::pair<std::string_view, std::uint16_t> kNames[] = {
      {"Up", kUp},       {"Down", kDown}, {"Left", kLeft},           {"Right", kRight},
      {"PgUp", kPgUp},   {"PgDn", kPgDn}, {"Home", kHome},           {"End", kEnd},
      {"Ins", kIns},     {"Del", kDel},   {"Enter", kEnter},         {"Esc", kEscape},
      {"Space", kSpace}, {"Tab", kTab},   {"Backspace", kBackspace},
  };
  for (const auto& [key_name, word] : kNames) {
    if (name == key_name) return word;
  }
  // Accepts F1 through F12: the digits must run to the end with no leading zero, so "F0", "F01",
  // "F13" and "F1x" are refused here.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (error == std::errc{} && end == name.data() + name.size() && n >= 1 && n <= 12 &&
        name[1] != '0') {
      return Function(n);
    }
  }
  // Tried after the names, so "F" alone is the letter, not a function key.
  if (name.size() == 1) return ForCharacter(name[0]);
  return std::nullopt;
}

std::optional<KeyScript> ParseKeyScript(std::string_view text, std::string& error) {
  KeyScript script;
  pc::Micros at{};
  bool recording = false;
  std::size_t pos = 0;
  while (true) {
    pos = text.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string_view::npos) break;
    // find_first_of gives npos for the last token; min clamps it to the text's end.
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", pos), text.size());
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;

    auto bad = [&](std::string_view why) {
      error = "bad key script token '" + std::string(token) + "': " + std::string(why);
      return std::nullopt;
    };
    if (token.starts_with("wait:")) {
      const std::string_view digits = token.substr(5);
      std::int64_t ms = 0;
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
      // Digits only, from 0 to 86,400,000 ms: "wait:" is refused as empty, "wait:1.5" as unparsed,
      // and "wait:-5" by the sign check.
      if (digits.empty() || ec != std::errc{} || ptr != digits.data() + digits.size() || ms < 0 ||
          ms > 86'400'000) {
        return bad("wait needs a number of milliseconds");
      }
      at += pc::MillisToMicros(ms);
    } else if (token.starts_with("snap:")) {
      const std::string_view path = token.substr(5);
      if (!HasSnapshotExtension(path))
        return bad("a snapshot path ends in .bin, .txt, .json or .png");
      script.events.push_back({ScriptEvent::Kind::kSnap, at, 0, std::string(path)});
    } else if (token == "rec:stop") {
      if (!recording) return bad("no recording is running");
      recording = false;
      script.events.push_back({ScriptEvent::Kind::kStopRecording, at, 0, {}});
    } else if (token.starts_with("rec:")) {
      const std::string_view path = token.substr(4);
      if (!HasExtension(path, ".png")) return bad("a recording's path ends in .png");
      if (recording) return bad("a recording is running: rec:stop ends it first");
      recording = true;
      script.events.push_back({ScriptEvent::Kind::kRecord, at, 0, std::string(path)});
    } else if (token == "Ctrl-Break") {
      script.events.push_back({ScriptEvent::Kind::kCtrlBreak, at, 0, {}});
      at += kKeySpacing;
    } else if (const auto word = KeyWordForName(token)) {
      script.events.push_back({ScriptEvent::Kind::kKey, at, *word, {}});
      at += kKeySpacing;
    } else {
      return bad("not a key name, wait:MS, snap:PATH, rec:PATH.png or rec:stop");
    }
  }
  // For "a wait:250 snap:x.txt b", a is at 0, the snapshot and b at 350 ms, and end is 450 ms; an
  // empty text gives no events and end 0.
  script.end = at;
  return script;
}

}  // namespace host
