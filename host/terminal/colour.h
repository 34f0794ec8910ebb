// Colours as a terminal is told them: 24-bit, the xterm 256 palette or the 16 ANSI colours.
#pragma once

#include <cstdint>
#include <string>

#include "host/video_state.h"

namespace host::terminal {

enum class ColourDepth : std::uint8_t { kTrueColour, k256, k16 };

// What one colour is sent as at a depth: 0xRRGGBB, an xterm palette index
// (16-255) or an ANSI colour (0-15: 0-7 normal, 8-15 bright).
std::uint32_t TerminalColour(Rgb rgb, ColourDepth depth);

// Appends the SGR parameters (no CSI, no "m") that select the colour.
void AppendSgrColour(std::string& out, bool background, std::uint32_t colour, ColourDepth depth);

// The depth the environment announces: COLORTERM truecolor/24bit, else TERM
// naming 256 colours (or a terminal known to have them), else 16.
ColourDepth DetectColourDepth(const char* colorterm, const char* term);

}  // namespace host::terminal
