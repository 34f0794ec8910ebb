// Glyphs for a terminal whose locale is not UTF-8: each code page 437
// character as the ASCII character nearest to it in look.
#pragma once

namespace host::terminal {

// A printable ASCII character for any code point the renderers send: ASCII
// stays as it is, code page 437's glyphs get a stand-in, anything else '?'.
char AsciiGlyph(char32_t glyph);

}  // namespace host::terminal
