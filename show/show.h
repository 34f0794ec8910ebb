// brevan: fades a picture in, waits for a key, fades it out and leaves the end
// screen on the text page for the DOS prompt.
#pragma once

#include "kit/types.h"
#include "pc/machine.h"

namespace show {

// DAC entries 0-255, ascending, into palette bytes 3i, 3i + 1, 3i + 2.
void SavePalette(pc::Machine& machine, kit::Palette& palette);
// DAC entries 0-255, ascending, from the palette laid out the same way.
void LoadPalette(pc::Machine& machine, const kit::Palette& palette);
// The carried end screen, its exact length as the count, onto the text page.
void DrawEndScreen(pc::Machine& machine);

// The whole show, from the console's start-up to EndProgram(0).
void RunShow(pc::Machine& machine);

}  // namespace show
