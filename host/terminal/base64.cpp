/*
 * Encodes bytes as padded standard base64 onto the end of out. Every three input bytes become four
 * characters, and out is resized once and written through a pointer.
 */
#include "host/terminal/base64.h"

#include <string_view>

namespace host::terminal {

void AppendBase64(std::span<const std::uint8_t> bytes, std::string& out) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t start = out.size();
  // Room for every padded group: 5 bytes give (5+2)/3*4 = 8 characters.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* into = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                            std::uint32_t{bytes[i + 2]};
    *into++ = kAlphabet[v >> 18];
    *into++ = kAlphabet[v >> 12 & 0x3F];
    *into++ = kAlphabet[v >> 6 & 0x3F];
    *into++ = kAlphabet[v & 0x3F];
  }
  const std::size_t left = bytes.size() - i;
  if (left == 0) return;
  // One byte left gives two characters and '==', two give three and '='.
  std::uint32_t v = std::uint32_t{bytes[i]} << 16;
  if (left == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
  *into++ = kAlphabet[v >> 18];
  *into++ = kAlphabet[v >> 12 & 0x3F];
  *into++ = left == 2 ? kAlphabet[v >> 6 & 0x3F] : '=';
  *into++ = '=';
}

}  // namespace host::terminal
