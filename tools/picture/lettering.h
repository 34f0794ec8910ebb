// The picture's lettering: where the words go, and the layers that paint
// them: the chrome title, the neon logo and subtitle (and the neon sign on a
// building), and the board's numbers over the water.
#pragma once

#include <optional>

#include "tools/picture/fonts.h"
#include "tools/picture/raster.h"

namespace picture {

// Masks and positions of every word, worked out before any colour: the chrome
// ramp takes one palette entry per row of the title.
struct Layout {
  Mask title;
  TitleMetrics title_metrics;
  double title_left = 0;
  double title_width = 0;
  int title_top = 0, title_bottom = 0;
  Mask neon;  // the board's logo and the subtitle
  int logo_top = 0, subtitle_top = 0;
  Mask info;  // the numbers, small, over the water
  int info_top = 0;
};

// Empty when a word holds a character the fonts lack.
std::optional<Layout> LayOut();

class TitleLettering {
 public:
  TitleLettering(PaletteBuilder& palette, const Layout& layout);
  // Drop shadow, dark edge, the chrome itself, then two four-pointed glints.
  void Draw(Canvas& canvas, const Layout& layout) const;
  int Shadow() const { return shadow_; }

 private:
  Range chrome_;  // one entry per row, sky above a hard horizon and earth below
  int light_ = 0;
  int edge_ = 0;
  int shadow_ = 0;
  Range sparkle_;
};

class NeonLettering {
 public:
  explicit NeonLettering(PaletteBuilder& palette);
  // Glow, then the tubes in a gradient that follows the rows.
  void Draw(Canvas& canvas, const Layout& layout) const;
  // "BBS" down the face of the building whose wall starts at building_left
  // and whose roof is at top, on a panel of the given entry.
  void DrawSign(Canvas& canvas, int building_left, int top, int panel) const;

 private:
  Range tubes_;
  int glow_ = 0;
};

class InfoLettering {
 public:
  explicit InfoLettering(PaletteBuilder& palette);
  // Outlined in black to read on the ripples.
  void Draw(Canvas& canvas, const Layout& layout) const;

 private:
  Range rows_;
};

}  // namespace picture
