// The picture's two fonts, stamped into masks: a 5 x 7 cell font for small
// text and the title's strokes drawn with a square pen.
#pragma once

#include <string_view>
#include <utility>

#include "tools/picture/raster.h"

namespace picture {

// Width in pixels of text in the small font, each font cell scale x scale pixels.
int SmallWidth(std::string_view text, int scale);
// Sets the cells of text in the mask; false (and a message) for a character
// the font lacks.
bool MaskSmallText(Mask& mask, std::string_view text, int left, int top, int scale);

struct TitleMetrics {
  double unit_x = 3.5, unit_y = 4.6;  // pixels per grid unit
  int pen = 2;                        // half the stroke, pixels
  double gap = 4.5;                   // between letters, pixels
  double space = 9;                   // a word space, pixels
};

double TitleWidth(std::string_view text, const TitleMetrics& m);
// Stamps the square pen along every stroke of the text.
void MaskTitle(Mask& mask, std::string_view text, double left, double top, const TitleMetrics& m);

// Rows from first to last holding any bit of the mask.
std::pair<int, int> RowsOf(const Mask& mask);

}  // namespace picture
