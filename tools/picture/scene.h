// The show's advertisement for the night shift bulletin board, 320 x 200 in
// 256 colours: night sky in copper bars, a moon with a dithered halo, chrome
// lettering, a city skyline with lit windows and its reflection in the harbour.
#pragma once

#include "tools/picture/raster.h"

namespace picture {

struct Scene {
  PaletteBuilder palette;
  Canvas canvas;
};

// Draws every layer; false (with a message) if the lettering cannot be set.
bool DrawScene(Scene& scene);
// Every one of the 256 entries handed out and used, entry 0 black; messages for each fault.
bool CheckScene(const Scene& scene);

}  // namespace picture
