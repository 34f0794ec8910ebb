// The text page as terminal cells: glyphs, DAC colours, blink and cursor.
#pragma once

#include "host/terminal/cell_encoder.h"
#include "host/video_state.h"

namespace host::terminal {

// The 80 x 25 cells shown from the display start, at the terminal's top-left.
// Every character byte becomes its code page 437 glyph; colours are the DAC's
// at this frame; a blinking character shows only while state.blink_on.
void ComposeTextPicture(const VideoState& state, ColourDepth depth, TermGrid& picture);

}  // namespace host::terminal
