// Where and how large mode 13h's 320 x 200 pixels are drawn as a picture of
// real pixels: 4:3, enlarged by a whole factor where one fits, centred in
// whole cells, and the pixels scaled to that size once per picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/terminal/probe.h"

namespace host::terminal {

// A cell's size when the terminal would not say: the common 8 x 16 font.
inline constexpr PixelSize kGuessedCell{8, 16};

struct ImageFit {
  int width_px = 0;  // the picture sent, in pixels
  int height_px = 0;
  int columns = 0;  // the cells it covers, and the first of them (from 1)
  int rows = 0;
  int left = 1;
  int top = 1;
  bool operator==(const ImageFit&) const = default;
};

// The largest 4:3 picture in a terminal of columns x rows cells of the given
// size: 320k x 240k for the largest whole k that fits, k at most
// kMostPictureFactor, else the largest 4:3 that fits; without
// spare_last_row's last row (an image reaching the bottom row can scroll the
// screen). Nothing fits: a zero width.
ImageFit FitImage(int terminal_columns, int terminal_rows, PixelSize cell, bool spare_last_row);

// The cell size from what the terminal said: a cell's own size, else the
// text area shared out, else nothing; a size no real terminal has is none.
PixelSize CellSizeFrom(PixelSize cell, PixelSize text_area, int columns, int rows);

// The 320 x 200 indices scaled to width x height, each output pixel taking
// the pixel under its centre.
void ScaleIndices(std::span<const std::uint8_t> pixels, int width, int height,
                  std::vector<std::uint8_t>& out);

}  // namespace host::terminal
