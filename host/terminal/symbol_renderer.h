// The 320 x 200 picture as terminal cells of quadrant blocks: each cell's four
// quadrants are averaged from the pixels they cover, and the cell shows the
// block shape (blank, quadrants, halves) and the two colours closest to them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/terminal/cell_encoder.h"
#include "host/video_state.h"

namespace host::terminal {

// The largest cell grid that shows 320 x 200 at 4:3 inside columns x rows,
// with cells twice as tall as wide; centred.
struct PixelGeometry {
  int columns = 0;
  int rows = 0;
  int left = 1;
  int top = 1;
  bool operator==(const PixelGeometry&) const = default;
};
PixelGeometry FitPicture(int terminal_columns, int terminal_rows);

// Which pixels land in which quadrant depends only on the pixels and the
// geometry, so it is worked out once for them; a new DAC (a fade level) then
// costs one pass over that map and a choice of shape per cell.
class SymbolRenderer {
 public:
  // The pixels through the DAC, fitted to the terminal. With the ASCII
  // charset every cell is a blank in its mean colour.
  void Compose(const VideoState& state, int terminal_columns, int terminal_rows, ColourDepth depth,
               Charset charset, TermGrid& picture);

 private:
  // A palette index and how much of a quadrant its pixels cover.
  struct Share {
    std::uint32_t weight = 0;
    std::uint8_t index = 0;
  };
  void MapPixels(const std::vector<std::uint8_t>& pixels, const PixelGeometry& geometry);

  std::vector<std::uint8_t> mapped_pixels_;
  PixelGeometry mapped_geometry_;
  // Quadrants row by row over a grid of 2 x columns by 2 x rows; quadrant q's
  // shares are shares_[first_share_[q]] up to shares_[first_share_[q + 1]].
  std::vector<std::uint32_t> first_share_;
  std::vector<Share> shares_;
  std::vector<std::uint32_t> quadrant_rgb_;  // 0xRRGGBB, per frame
};

}  // namespace host::terminal
