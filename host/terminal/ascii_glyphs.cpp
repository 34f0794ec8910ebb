#include "host/terminal/ascii_glyphs.h"

#include <string_view>

#include "pc/code_page_437.h"

namespace host::terminal {

namespace {

// Stand-ins for bytes 00h-1Fh and 7Fh-FFh of code page 437, in byte order:
// symbols, accented letters, shades, box drawing, blocks, Greek and maths.
constexpr std::string_view kLow = " oo****.oooMfd;*><|!PS_|^v><L-^v";
constexpr std::string_view kHigh =
    "^"                  // 7F
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    ".:#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#m[]\""  // D0
    "aBGpSsutFTOd8pen"   // E0
    "=+><()/~o..vn2# ";  // F0
static_assert(kLow.size() == 0x20 && kHigh.size() == 0x81);

}  // namespace

char AsciiGlyph(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  const auto byte = pc::ByteForGlyph(glyph);
  if (!byte) return '?';
  if (*byte < 0x20) return kLow[*byte];
  if (*byte >= 0x7F) return kHigh[*byte - 0x7F];
  return static_cast<char>(*byte);
}

}  // namespace host::terminal
