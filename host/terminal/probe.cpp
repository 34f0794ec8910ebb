#include "host/terminal/probe.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "host/terminal/size_limits.h"
#include "host/terminal/terminal_port.h"

namespace host::terminal {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

// Sets a 24-bit pen, reads it back (DECRQSS SGR), resets it, and asks for the
// RGB capability (XTGETTCAP, hex of "RGB"). A terminal without 24-bit colour
// either ignores the pen or reads it back as its nearest palette entry.
constexpr std::string_view kColourQuery =
    "\x1b[38:2:1:2:3m\x1bP$qm\x1b\\\x1b[0m\x1bP+q524742\x1b\\";
// The kitty keyboard flags, then Primary Device Attributes.
constexpr std::string_view kKeyboardQuery = "\x1b[?u";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// A one-pixel image the kitty graphics protocol only checks (a=q), never keeps.
// A terminal that knows no APC strings prints it: the line is erased after it.
constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\r\x1b[2K";
constexpr std::string_view kGraphicsQueryId = "i=31";
// XTWINOPS: the size of a cell in pixels, then of the text area.
constexpr std::string_view kCellSizeQuery = "\x1b[16t\x1b[14t";

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The pen read back holds the colour set, in either separator style (xterm
// writes an empty colour-space field).
bool HoldsProbeColour(std::string_view body) {
  for (const std::string_view form : {"38:2:1:2:3", "38;2;1;2;3", "38:2::1:2:3"}) {
    for (std::size_t at = body.find(form); at != std::string_view::npos;
         at = body.find(form, at + 1)) {
      const char before = at == 0 ? ';' : body[at - 1];
      const std::size_t after_at = at + form.size();
      const char after = after_at < body.size() ? body[after_at] : 'm';
      if ((before == ';' || before == 'r') && (after == ';' || after == 'm')) return true;
    }
  }
  return false;
}

// "1+r" then names, each hex and maybe "=value", separated by ';'.
bool GrantsRgb(std::string_view body) {
  if (!body.starts_with("1+r")) return false;
  body.remove_prefix(3);
  while (!body.empty()) {
    const std::size_t end = body.find(';');
    std::string_view entry = body.substr(0, end);
    entry = entry.substr(0, entry.find('='));
    if (entry == "524742") return true;
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return false;
}

// "?62;4;22": the class, then the attributes; 4 is sixel graphics.
bool HasSixelAttribute(std::string_view params) {
  params.remove_prefix(1);
  bool first = true;
  while (!params.empty()) {
    const std::size_t end = params.find(';');
    if (!first && params.substr(0, end) == "4") return true;
    first = false;
    if (end == std::string_view::npos) break;
    params.remove_prefix(end + 1);
  }
  return false;
}

// "6;H;W" (a cell) or "4;H;W" (the text area), in pixels: true when it is one.
bool ReadWindowReport(std::string_view params, ProbeReplies& replies) {
  std::array<int, 3> numbers{};
  std::size_t count = 0;
  while (count < numbers.size()) {
    const std::size_t end = params.find(';');
    const std::string_view field = params.substr(0, end);
    if (!IsDigits(field) || field.size() > 6) return false;
    int value = 0;
    for (const char c : field) value = value * 10 + (c - '0');
    numbers[count++] = value;
    if (end == std::string_view::npos) break;
    params.remove_prefix(end + 1);
  }
  if (count != 3) return false;
  const PixelSize size{numbers[2], numbers[1]};
  if (numbers[0] == 6) {
    // A cell no real terminal has is a report all the same, but not believed.
    replies.cell = IsBelievableCell(size) ? size : PixelSize{};
  } else if (numbers[0] == 4) {
    replies.text_area = size;
  } else {
    return false;
  }
  return true;
}

// "Gi=31;OK" answers the graphics query; an error names its code instead.
void ReadApplicationString(std::string_view body, ProbeReplies& replies) {
  if (!body.starts_with('G')) return;
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return;
  const std::string_view keys = body.substr(1, semicolon - 1);
  if (keys.find(kGraphicsQueryId) != std::string_view::npos &&
      body.substr(semicolon + 1).starts_with("OK")) {
    replies.kitty_graphics = true;
  }
}

void ReadDeviceControlString(std::string_view body, ProbeReplies& replies) {
  if (body.find("$r") != std::string_view::npos && HoldsProbeColour(body)) {
    replies.true_colour = true;
  }
  if (GrantsRgb(body)) replies.true_colour = true;
}

}  // namespace

std::string ProbeQuery(bool ask_colour, bool ask_graphics) {
  std::string query;
  if (ask_colour) query += kColourQuery;
  query += kKeyboardQuery;
  if (ask_graphics) query += kGraphicsQuery;
  query += kCellSizeQuery;
  query += kDeviceAttributesQuery;
  return query;
}

ProbeReplies ParseProbeReplies(std::string_view bytes) {
  ProbeReplies replies;
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (bytes[i] != kEsc) {
      replies.typed += bytes[i++];
      continue;
    }
    if (i + 1 == n) break;  // a lone Escape so far
    const char kind = bytes[i + 1];
    if (kind == '[') {
      std::size_t j = i + 2;
      while (j < n && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
             static_cast<unsigned char>(bytes[j]) <= 0x3F) {
        ++j;
      }
      if (j == n) break;
      const auto final_byte = static_cast<unsigned char>(bytes[j]);
      if (final_byte < 0x40 || final_byte > 0x7E) {
        // A control byte cut it off: a key typed by hand, the byte on its own.
        replies.typed.append(bytes.substr(i, j - i));
        i = j;
        continue;
      }
      const std::string_view params = bytes.substr(i + 2, j - i - 2);
      const bool report = !params.empty() && params[0] >= '<' && params[0] <= '?';
      if (final_byte == 't' && ReadWindowReport(params, replies)) {
        // a size in pixels (no key ends in 't')
      } else if (!report) {
        replies.typed.append(bytes.substr(i, j + 1 - i));  // a key
      } else if (params[0] == '?' && final_byte == 'c') {
        replies.device_attributes = true;
        replies.sixel = HasSixelAttribute(params);
        replies.typed.append(bytes.substr(j + 1));
        replies.consumed = n;
        return replies;
      } else if (params[0] == '?' && final_byte == 'u' && IsDigits(params.substr(1))) {
        replies.kitty_keyboard = true;
      }
      i = j + 1;
    } else if (kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X') {
      // A device control, application, operating system, privacy or plain
      // string ends with ST (ESC \), or BEL for some terminals; any other
      // Escape cuts it short. Only the first two can answer the queries.
      std::size_t j = i + 2;
      while (j < n && bytes[j] != kEsc && bytes[j] != kBel) ++j;
      if (j == n || (bytes[j] == kEsc && j + 1 == n)) break;
      const std::string_view body = bytes.substr(i + 2, j - i - 2);
      if (kind == 'P') {
        ReadDeviceControlString(body, replies);
      } else if (kind == '_') {
        ReadApplicationString(body, replies);
      }
      i = bytes[j] == kBel ? j + 1 : bytes[j + 1] == '\\' ? j + 2 : j;
    } else {
      replies.typed += kEsc;  // Escape or Alt: what follows counts on its own
      ++i;
    }
  }
  replies.consumed = i;
  return replies;
}

ProbeResult RunProbe(TerminalPort& terminal, bool ask_colour, int timeout_ms, bool ask_graphics) {
  const WallTime start = terminal.Now();
  const auto elapsed_ms = [&start, &terminal] {
    return std::chrono::duration<double, std::milli>(terminal.Now() - start).count();
  };
  terminal.Write(ProbeQuery(ask_colour, ask_graphics));
  std::string received;
  std::array<std::uint8_t, 256> buffer{};
  ProbeReplies replies;
  while (true) {
    const int remaining_ms = timeout_ms - static_cast<int>(elapsed_ms());
    if (remaining_ms <= 0) break;
    const std::size_t n = terminal.Read(buffer, remaining_ms);
    // Nobody left to answer, or the run is ending: it is not kept waiting.
    if (terminal.HungUp() || terminal.EndingSignalPending()) break;
    if (n == 0) continue;
    received.append(reinterpret_cast<const char*>(buffer.data()), n);
    replies = ParseProbeReplies(received);
    if (replies.device_attributes) break;
  }
  ProbeResult result;
  result.answered = replies.device_attributes;
  result.true_colour = replies.true_colour;
  result.kitty_keyboard = replies.kitty_keyboard && replies.device_attributes;
  result.sixel = replies.sixel;
  result.kitty_graphics = replies.kitty_graphics && replies.device_attributes;
  result.cell = replies.cell;
  result.text_area = replies.text_area;
  // Without the DA1 reply an unfinished sequence at the end is typing too.
  result.typed = replies.typed + received.substr(replies.consumed);
  result.elapsed_ms = elapsed_ms();
  return result;
}

}  // namespace host::terminal
