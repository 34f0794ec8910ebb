// What the display believes of the sizes a terminal or the kernel reports,
// and the largest it ever lays out or draws. Every size from outside passes
// through here before any arithmetic is done with it.
#pragma once

#include "host/terminal/terminal_port.h"

namespace host::terminal {

// A cell in pixels as real terminals report it, from a tiny bitmap font to a
// large font on a dense screen. A cell outside these is not believed.
inline constexpr PixelSize kSmallestCell{2, 4};
inline constexpr PixelSize kLargestCell{256, 512};

// The largest terminal laid out, in cells: far past any screen's (an 8K
// screen in an 8 x 16 font is 960 x 270). A larger one reported is taken as
// this large, so the page is centred in its top-left part.
inline constexpr int kMostColumns = 1024;
inline constexpr int kMostRows = 512;

// The largest picture of real pixels: 320 x 240 enlarged 9 times, 2880 x
// 2160, a 4K screen's full height. A larger terminal shows it centred.
inline constexpr int kMostPictureFactor = 9;

// Whether a cell size is one a real terminal could have.
bool IsBelievableCell(PixelSize cell);

// The size laid out for a terminal reporting columns x rows: at least one
// cell each way, at most kMostColumns x kMostRows.
void BelieveTerminalSize(int& columns, int& rows);

}  // namespace host::terminal
