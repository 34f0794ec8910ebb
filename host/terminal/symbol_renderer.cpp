#include "host/terminal/symbol_renderer.h"

#include <algorithm>
#include <array>

namespace host::terminal {

namespace {

constexpr int kWidth = pc::kPixelWidth;
constexpr int kHeight = pc::kPixelHeight;
// A quadrant spans kWidth x kHeight units whatever the geometry (a pixel is
// 2 x columns by 2 x rows units), so every quadrant's shares add up to this.
constexpr std::uint32_t kQuadrantWeight = kWidth * kHeight;

// The shapes as which of the top-left, top-right and bottom-left quadrants
// show the foreground; the bottom-right one is always background, which
// leaves one shape for each way of splitting the four in two.
constexpr std::array<char32_t, 8> kShapes{U' ',      U'\u2598', U'\u259D', U'\u2580',
                                          U'\u2596', U'\u258C', U'\u259E', U'\u259B'};

// A colour with room for sums of its components.
struct WideRgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

WideRgb Unpack(std::uint32_t rgb) {
  return {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
          static_cast<int>(rgb & 0xFF)};
}

// The mean of the quadrants in mask (bits 0-3), and its squared error over them.
WideRgb MeanOf(const std::array<WideRgb, 4>& q, unsigned mask, int& error) {
  WideRgb sum;
  int count = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if ((mask >> i & 1U) == 0) continue;
    sum.r += q[i].r;
    sum.g += q[i].g;
    sum.b += q[i].b;
    ++count;
  }
  if (count == 0) return {};
  const WideRgb mean{(sum.r + count / 2) / count, (sum.g + count / 2) / count,
                     (sum.b + count / 2) / count};
  for (unsigned i = 0; i < 4; ++i) {
    if ((mask >> i & 1U) == 0) continue;
    const int dr = q[i].r - mean.r;
    const int dg = q[i].g - mean.g;
    const int db = q[i].b - mean.b;
    error += dr * dr + dg * dg + db * db;
  }
  return mean;
}

std::uint32_t Colour(WideRgb rgb, ColourDepth depth) {
  return TerminalColour(Rgb{static_cast<std::uint8_t>(rgb.r), static_cast<std::uint8_t>(rgb.g),
                            static_cast<std::uint8_t>(rgb.b)},
                        depth);
}

}  // namespace

PixelGeometry FitPicture(int terminal_columns, int terminal_rows) {
  // 4:3 with cells of 1:2 is 8:3 in cells.
  PixelGeometry g;
  g.columns = std::max(1, std::min(terminal_columns, terminal_rows * 8 / 3));
  g.rows = std::clamp((g.columns * 3 + 4) / 8, 1, std::max(1, terminal_rows));
  g.left = std::max(1, (terminal_columns - g.columns) / 2 + 1);
  g.top = std::max(1, (terminal_rows - g.rows) / 2 + 1);
  return g;
}

void SymbolRenderer::MapPixels(const std::vector<std::uint8_t>& pixels,
                               const PixelGeometry& geometry) {
  mapped_pixels_ = pixels;
  mapped_geometry_ = geometry;
  // In units where a pixel is span_x by span_y and a quadrant kWidth by kHeight.
  const int span_x = 2 * geometry.columns;
  const int span_y = 2 * geometry.rows;
  first_share_.assign(static_cast<std::size_t>(span_x * span_y) + 1, 0);
  shares_.clear();
  for (int qy = 0; qy < span_y; ++qy) {
    const int y0 = qy * kHeight;
    const int y1 = y0 + kHeight;
    for (int qx = 0; qx < span_x; ++qx) {
      const int x0 = qx * kWidth;
      const int x1 = x0 + kWidth;
      const std::size_t first = shares_.size();
      for (int py = y0 / span_y; py <= (y1 - 1) / span_y; ++py) {
        const int cover_y = std::min(y1, (py + 1) * span_y) - std::max(y0, py * span_y);
        for (int px = x0 / span_x; px <= (x1 - 1) / span_x; ++px) {
          const int cover_x = std::min(x1, (px + 1) * span_x) - std::max(x0, px * span_x);
          const std::uint8_t index = pixels[static_cast<std::size_t>(py * kWidth + px)];
          const auto weight = static_cast<std::uint32_t>(cover_x * cover_y);
          const auto same = std::find_if(shares_.begin() + static_cast<long>(first), shares_.end(),
                                         [index](const Share& s) { return s.index == index; });
          if (same != shares_.end()) {
            same->weight += weight;
          } else {
            shares_.push_back(Share{weight, index});
          }
        }
      }
      first_share_[static_cast<std::size_t>(qy * span_x + qx) + 1] =
          static_cast<std::uint32_t>(shares_.size());
    }
  }
}

void SymbolRenderer::Compose(const VideoState& state, int terminal_columns, int terminal_rows,
                             ColourDepth depth, Charset charset, TermGrid& picture) {
  const PixelGeometry g = FitPicture(terminal_columns, terminal_rows);
  if (g != mapped_geometry_ || state.shown != mapped_pixels_) MapPixels(state.shown, g);

  // Each quadrant's mean colour through this frame's DAC.
  std::array<std::uint32_t, pc::kDacEntries * 3> dac8{};
  for (std::size_t i = 0; i < dac8.size(); ++i) dac8[i] = pc::DacTo8Bit(state.dac[i]);
  const std::size_t quadrants = first_share_.size() - 1;
  quadrant_rgb_.resize(quadrants);
  for (std::size_t q = 0; q < quadrants; ++q) {
    std::uint32_t r = 0;
    std::uint32_t gr = 0;
    std::uint32_t b = 0;
    for (std::uint32_t s = first_share_[q]; s < first_share_[q + 1]; ++s) {
      const std::size_t entry = shares_[s].index * 3u;
      r += shares_[s].weight * dac8[entry];
      gr += shares_[s].weight * dac8[entry + 1];
      b += shares_[s].weight * dac8[entry + 2];
    }
    constexpr std::uint32_t half = kQuadrantWeight / 2;
    quadrant_rgb_[q] = (r + half) / kQuadrantWeight << 16 | (gr + half) / kQuadrantWeight << 8 |
                       (b + half) / kQuadrantWeight;
  }

  picture.columns = g.columns;
  picture.rows = g.rows;
  picture.left = g.left;
  picture.top = g.top;
  picture.depth = depth;
  picture.cursor_visible = false;
  picture.cells.resize(static_cast<std::size_t>(g.columns * g.rows));
  const auto span_x = static_cast<std::size_t>(2 * g.columns);
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.columns; ++x) {
      const std::size_t top_left = static_cast<std::size_t>(2 * y) * span_x + 2 * x;
      const std::array<WideRgb, 4> q{
          Unpack(quadrant_rgb_[top_left]), Unpack(quadrant_rgb_[top_left + 1]),
          Unpack(quadrant_rgb_[top_left + span_x]), Unpack(quadrant_rgb_[top_left + span_x + 1])};
      // The split of the four quadrants in two whose means stray least.
      unsigned best = 0;
      int best_error = -1;
      WideRgb best_fg;
      WideRgb best_bg;
      const auto shapes = static_cast<unsigned>(charset == Charset::kAscii ? 1 : kShapes.size());
      for (unsigned mask = 0; mask < shapes; ++mask) {
        int error = 0;
        const WideRgb fg = MeanOf(q, mask, error);
        const WideRgb bg = MeanOf(q, ~mask & 0xFU, error);
        if (best_error < 0 || error < best_error) {
          best = mask;
          best_error = error;
          best_fg = mask == 0 ? bg : fg;
          best_bg = bg;
        }
      }
      TermCell& cell = picture.cells[static_cast<std::size_t>(y * g.columns + x)];
      cell.glyph = kShapes[best];
      cell.fg = Colour(best_fg, depth);
      cell.bg = Colour(best_bg, depth);
    }
  }
}

}  // namespace host::terminal
