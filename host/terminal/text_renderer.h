// The text page as terminal cells: glyphs, DAC colours, blink and cursor.
#pragma once

#include "host/terminal/cell_encoder.h"
#include "host/video_state.h"
#include "pc/video_adapter.h"

namespace host::terminal {

// The 80 x 25 cells shown from the display start, at the terminal's top-left.
// Every character byte becomes its code page 437 glyph; colours are the DAC's
// at this frame; a blinking character shows only while state.blink_on.
void ComposeTextPicture(const VideoState& state, ColourDepth depth, TermGrid& picture);

// The smallest terminal the page is shown in: every column, and every row but
// the last, which only a viewed file's bottom row uses.
inline constexpr int kMinTextColumns = pc::kTextColumns;
inline constexpr int kMinTextRows = pc::kTextRows - 1;

// Places a composed page in a terminal of at least the minimum size: centred
// in a larger one; in a 24-row one without its last row (and without the
// cursor, if it is there).
void FitTextPicture(int terminal_columns, int terminal_rows, TermGrid& picture);

}  // namespace host::terminal
