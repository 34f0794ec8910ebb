/*
 * Builds the picture in two passes: every layer is constructed, which fixes the palette, then the
 * layers draw back to front onto the canvas. Construction order decides each layer's palette
 * indices, and drawing order decides both overlap and which numbers each layer gets from the
 * shared random sequence, so reordering either changes the output. CheckScene then rejects a
 * picture with any entry unallocated or unused, or entry 0 not black.
 */
#include "tools/picture/scene.h"

#include <array>
#include <iostream>
#include <vector>

#include "tools/picture/harbour.h"
#include "tools/picture/lettering.h"
#include "tools/picture/sky.h"
#include "tools/picture/skyline.h"

namespace picture {

bool DrawScene(Scene& scene) {
  const auto layout = LayOut();
  if (!layout) return false;

  // Each layer takes its palette range as it is made; the sky comes last and
  // takes whatever is left.
  PaletteBuilder& palette = scene.palette;
  const Moon moon(palette);
  const Stars stars(palette);
  const TitleLettering title(palette, *layout);
  const NeonLettering neon(palette);
  const InfoLettering info(palette);
  const Skyline skyline(palette);
  const Harbour harbour(palette);
  // Sky must be built last: it allocates everything still left.
  const Sky sky(palette);

  // Back to front; the layers draw from one random sequence in this order.
  Canvas& canvas = scene.canvas;
  Lcg random{0x4E53u};  // "NS"
  sky.Draw(canvas);
  stars.Draw(canvas, random, *layout);
  moon.Draw(canvas);
  // subtitle_top keeps masts clear of the subtitle; the returned buildings let the sign find its
  // building.
  const std::vector<Building> buildings = skyline.Draw(canvas, random, layout->subtitle_top);
  if (const Building* board = SignBuilding(buildings)) {
    // The sign's panel uses the title's shadow entry; with no qualifying building there is no
    // sign.
    neon.DrawSign(canvas, board->left, board->top, title.Shadow());
  }
  // info_top is the harbour's path_end, so the moon's path stops above the info lines.
  harbour.Draw(canvas, random, skyline, layout->info_top);
  // Lettering is drawn last so nothing covers it.
  title.Draw(canvas, *layout);
  neon.Draw(canvas, *layout);
  info.Draw(canvas, *layout);
  return true;
}

bool CheckScene(const Scene& scene) {
  std::array<bool, kPaletteEntries> used{};
  for (const std::uint8_t index : scene.canvas.Pixels()) used[index] = true;
  // Exactly 256 entries must have been handed out.
  bool ok = scene.palette.Used() == kPaletteEntries;
  if (!ok) std::cerr << "make_picture: " << scene.palette.Used() << " palette entries, not 256\n";
  for (int i = 0; i < kPaletteEntries; ++i) {
    if (!used[static_cast<std::size_t>(i)]) {
      std::cerr << "make_picture: entry " << i << " is not used\n";
      ok = false;
    }
  }
  const auto palette = scene.palette.Pack();
  // The first three packed bytes are entry 0's red, green and blue.
  if (palette[0] != 0 || palette[1] != 0 || palette[2] != 0) {
    std::cerr << "make_picture: entry 0 is not black\n";
    ok = false;
  }
  return ok;
}

}  // namespace picture
