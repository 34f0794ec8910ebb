// The 320 x 200 picture as terminal cells, through libchafa's block symbols.
#pragma once

#include <cstdint>
#include <memory>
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
};
PixelGeometry FitPicture(int terminal_columns, int terminal_rows);

class PixelRenderer {
 public:
  PixelRenderer();
  ~PixelRenderer();
  PixelRenderer(const PixelRenderer&) = delete;
  PixelRenderer& operator=(const PixelRenderer&) = delete;

  // The pixels through the DAC, fitted to the terminal.
  void Compose(const VideoState& state, int terminal_columns, int terminal_rows, ColourDepth depth,
               TermGrid& picture);

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace host::terminal
