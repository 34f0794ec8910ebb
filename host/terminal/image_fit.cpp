/*
 * Works out where and how large the 320 x 200 mode 13h picture is drawn in a terminal, derives a
 * cell's pixel size from what the terminal reported, and scales the palette indices to the chosen
 * size. FitImage depends on a believable cell, which CellSizeFrom supplies; ScaleIndices then
 * fills exactly the width and height FitImage chose.
 */
#include "host/terminal/image_fit.h"

#include <algorithm>

#include "host/terminal/size_limits.h"
#include "pc/video_adapter.h"

namespace host::terminal {

namespace {

constexpr int kWidth = pc::kPixelWidth;
// 4:3 at the picture's width: 240 rows for its 200.
constexpr int kShownHeight = kWidth * 3 / 4;

}  // namespace

ImageFit FitImage(int terminal_columns, int terminal_rows, PixelSize cell, bool spare_last_row) {
  ImageFit fit;
  // The spared row is subtracted before anything is measured, so both the size and the vertical
  // centring keep off the bottom row.
  const long usable_rows = terminal_rows - long{spare_last_row ? 1 : 0};
  if (!IsBelievableCell(cell) || terminal_columns < 1 || usable_rows < 1) return fit;
  const long room_x = static_cast<long>(terminal_columns) * cell.width;
  const long room_y = usable_rows * cell.height;
  // For 100 x 30 cells of 10 x 20 with the last row spared: room 1000 x 580, so 1000/320 = 3 and
  // 580/240 = 2, giving factor 2 where kMostPictureFactor allows it.
  const long factor = std::min({room_x / kWidth, room_y / kShownHeight, long{kMostPictureFactor}});
  if (factor >= 1) {
    fit.width_px = static_cast<int>(factor * kWidth);
    fit.height_px = static_cast<int>(factor * kShownHeight);
  } else {
    // Smaller than the picture: as large as 4:3 allows.
    fit.width_px = static_cast<int>(std::min(room_x, room_y * 4 / 3));
    fit.height_px = static_cast<int>(static_cast<long>(fit.width_px) * 3 / 4);
    // A room only a pixel or two high rounds the height to zero, and the zero width then makes the
    // whole fit empty.
    if (fit.height_px < 1) fit.width_px = 0;
  }
  if (fit.width_px < 1) return ImageFit{};
  // Rounded up to whole cells: continuing the example, 640 x 480 covers 64 columns and 24 rows.
  fit.columns = (fit.width_px + cell.width - 1) / cell.width;
  fit.rows = (fit.height_px + cell.height - 1) / cell.height;
  // Centred and counted from 1: (100 - 64) / 2 + 1 = 19 and (29 - 24) / 2 + 1 = 3.
  fit.left = (terminal_columns - fit.columns) / 2 + 1;
  fit.top = static_cast<int>((usable_rows - fit.rows) / 2 + 1);
  return fit;
}

PixelSize CellSizeFrom(PixelSize cell, PixelSize text_area, int columns, int rows) {
  if (IsBelievableCell(cell)) return cell;
  if (text_area.Known() && columns > 0 && rows > 0) {
    // A text area of 800 x 600 over 100 x 30 cells gives 8 x 20.
    const PixelSize shared{text_area.width / columns, text_area.height / rows};
    if (IsBelievableCell(shared)) return shared;
  }
  return {};
}

void ScaleIndices(std::span<const std::uint8_t> pixels, int width, int height,
                  std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<int> source_x(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Source columns are taken at each output pixel's centre: at width 640, (2x + 1) * 320 / 1280
    // maps x = 0 and 1 to 0 and x = 2 to 1, so each source pixel is doubled.
    source_x[static_cast<std::size_t>(x)] = static_cast<int>((2L * x + 1) * kWidth / (2L * width));
  }
  for (int y = 0; y < height; ++y) {
    const auto source_y = static_cast<std::size_t>((2L * y + 1) * pc::kPixelHeight / (2L * height));
    // pixels must hold the full 320 x 200 frame, rows 320 bytes apart.
    const std::uint8_t* row = pixels.data() + source_y * kWidth;
    std::uint8_t* into = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) into[x] = row[source_x[static_cast<std::size_t>(x)]];
  }
}

}  // namespace host::terminal
