/*
 * Printable walks the text a byte at a time. It copies printable ASCII and each accepted UTF-8
 * sequence as they are, doubles each backslash, and turns every other byte into a bash-style
 * escape. PrintableSequence says how many bytes from a high byte form one accepted sequence.
 * AppendHex writes a single byte as \x and two lower-case hex digits.
 */
#include "host/printable.h"

#include <cstdint>

namespace host {

namespace {

void AppendHex(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// The length of the UTF-8 sequence at the start of bytes when it is well
// formed (shortest form, no surrogate, at most U+10FFFF) and is no C1
// control; 0 otherwise.
std::size_t PrintableSequence(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t least = 0;  // the smallest code point the length may carry
  // Leads C0h and C1h fall to the final else and are escaped: they could only start overlong forms
  // of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    // The bound also rejects C1 controls: C2 9B decodes to 0x9B, below 0xA0, so Printable writes
    // \xc2, and then \x9b because 9Bh is no lead byte.
    least = 0xA0;  // U+0080-U+009F are the C1 controls
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text gives 0, so its lead and each continuation byte
  // after it are escaped one by one.
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // E0 80 80 decodes to 0, below 0x800 (overlong); ED A0 80 decodes to 0xD800, a surrogate; F4 90
  // 80 80 decodes to 0x110000, past the limit; each gives 0.
  return code >= least && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    // Only 0x20-0x7E pass here; DEL, 0x7F, reaches the switch's default and becomes \x7f.
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\') out += '\\';
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    if (byte >= 0x80) {
      if (const std::size_t length = PrintableSequence(text.substr(at))) {
        out.append(text.substr(at, length));
        at += length;
      } else {
        AppendHex(out, byte);
        ++at;
      }
      continue;
    }
    switch (byte) {
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case 0x1B:
        out += "\\e";
        break;
      default:
        AppendHex(out, byte);
        break;
    }
    ++at;
  }
  return out;
}

}  // namespace host
