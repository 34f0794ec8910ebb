// make_picture: draws the show's advertisement for the night shift bulletin
// board, 320 x 200 in 256 colours, and writes it as C++ source:
//   make_picture OUTPUT.cpp [PREVIEW.ppm]
// Night sky in copper bars, a moon with a dithered halo, chrome lettering, a
// city skyline with lit windows and its reflection in the harbour. Every one
// of the 256 entries is used, entry 0 is black, and no component passes 61.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The canvas and every mask index pixels as y * kWidth + x, so each holds 320 * 200 = 64000
// entries.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
// Pack holds each 6-bit component at or below this ceiling, so a colour computed as 61.6 rounds to
// 62 and is stored as 61.
constexpr int kMaxComponent = 61;
// Rows 0-157 hold sky and skyline and rows 158-199 the water; the reflection maps row y to 2 * 158
// - 1 - y, so row 158 mirrors row 157.
constexpr int kHorizon = 158;  // the waterline

// Components are in 6-bit DAC units but kept fractional; only Pack rounds them, so mixing and
// scaling lose nothing along the way.
struct Colour {
  double red = 0, green = 0, blue = 0;
};

// Linear blend: t = 0 gives a and t = 1 gives b. t is not clamped, so values outside 0-1
// extrapolate. For example, Mix({0,0,0}, {60,30,10}, 0.5) gives {30,15,5}.
Colour Mix(Colour a, Colour b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
          a.blue + (b.blue - a.blue) * t};
}

// Used to darken the mirrored sky to 0.55 of its brightness in the water ramp.
Colour Scale(Colour c, double k) {
  return {c.red * k, c.green * k, c.blue * k};
}

// A colour ramp through stops spaced by their positions 0-1.
struct Stop {
  double at;
  Colour colour;
};
// Stops must be sorted by position and the list must not be empty. The first stop at or beyond t
// is mixed with the one before it. For example, SkyColour at t = 0.425 falls between 0.30 {4,3,16}
// and 0.55 {11,5,25}, at fraction 0.5, giving {7.5,4,20.5}. A t past the last stop returns the
// last colour.
Colour Ramp(const std::vector<Stop>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0);
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const double span = stops[i].at - stops[i - 1].at;
      // Two stops at the same position would give a zero span; the earlier colour is taken instead
      // of dividing by zero.
      return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 0);
    }
  }
  return stops.back().colour;
}

// Deterministic on every host: no library random engine, no distributions.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  // Unsigned arithmetic wraps modulo 2^32. Only the top 24 bits are returned, because the low bits
  // of a power-of-two LCG repeat with short periods.
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // Returns 0 .. n - 1; n must be positive or the modulo divides by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  // A percent of 0 or below is never true and 100 or above is always true; this matters for the
  // falling 70 - 3 * row in the glint trails.
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint32_t state_;
};

// Each of 0-15 appears once, so a 4 x 4 tile spreads any fraction evenly.
constexpr std::array<std::array<int, 4>, 4> kBayer{
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
// Ordered dither of a fractional level: the threshold for pixel (x, y).
double Threshold(int x, int y) {
  // Thresholds run from 1/32 to 31/32. A fraction f steps up on those pixels whose threshold lies
  // below f. For example, f = 0.5 steps up where the matrix holds 0-7, which is 8 of every 16
  // pixels.
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// Palette entries handed out in ranges; entry 0 stays black.
class PaletteBuilder {
 public:
  // The default Colour {0,0,0} becomes entry 0, so the first Allocate returns 1.
  PaletteBuilder() { entries_.push_back({}); }
  // count entries, colour(k) for k = 0 .. count - 1; returns the first index.
  int Allocate(int count, const std::function<Colour(int)>& colour) {
    // Entries are appended in call order, so each range's indices depend on every range allocated
    // before it.
    const int first = static_cast<int>(entries_.size());
    for (int k = 0; k < count; ++k) entries_.push_back(colour(k));
    return first;
  }
  int Used() const { return static_cast<int>(entries_.size()); }
  // Goes negative if more than 256 are allocated; Pack then drops the extras and Check reports the
  // count.
  int Left() const { return 256 - Used(); }
  // 6-bit values, rounded and held within 0-61.
  std::array<std::uint8_t, 768> Pack() const {
    std::array<std::uint8_t, 768> out{};
    for (std::size_t i = 0; i < entries_.size() && i < 256; ++i) {
      const double c[3] = {entries_[i].red, entries_[i].green, entries_[i].blue};
      for (std::size_t k = 0; k < 3; ++k) {
        // Rounds to the nearest whole value and holds it within 0-61, so negative mixes become 0.
        out[i * 3 + k] = static_cast<std::uint8_t>(
            std::clamp(static_cast<int>(std::lround(c[k])), 0, kMaxComponent));
      }
    }
    return out;
  }

 private:
  std::vector<Colour> entries_;
};

class Canvas {
 public:
  // Writes off the picture are dropped, so drawing near the edges needs no clipping of its own.
  void Set(int x, int y, int index) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    pixels_[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(index);
  }
  // Unlike Set, this does no bounds check; callers must pass coordinates inside the picture.
  int At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }
  // Both corners are included; x1 < x0 or y1 < y0 draws nothing.
  void FillRect(int x0, int y0, int x1, int y1, int index) {  // inclusive
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) Set(x, y, index);
    }
  }
  const std::array<std::uint8_t, kWidth * kHeight>& Pixels() const { return pixels_; }

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
};

// A one-bit layer the size of the picture, for lettering and its outlines.
struct Mask {
  std::vector<bool> bits = std::vector<bool>(kWidth * kHeight, false);
  // Anything off the picture reads as unset, so Near and the edge tests below treat the border as
  // empty.
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
           bits[static_cast<std::size_t>(y * kWidth + x)];
  }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
      bits[static_cast<std::size_t>(y * kWidth + x)] = true;
  }
  // Scans the (2 * reach + 1)-wide square around the point, the point included; reach 1 covers the
  // 8 neighbours.
  bool Near(int x, int y, int reach) const {
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        if (At(x + dx, y + dy)) return true;
      }
    }
    return false;
  }
};

// --- the small font: 5 x 7 cells --------------------------------------------

struct SmallGlyph {
  char ch;
  // Seven rows of five characters, where '#' marks a set cell.
  std::array<const char*, 7> rows;
};

constexpr SmallGlyph kSmallFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

// Linear search. A missing character yields nullptr, which MaskSmallText reports and turns into a
// failed Draw.
const SmallGlyph* FindSmall(char ch) {
  for (const SmallGlyph& glyph : kSmallFont) {
    if (glyph.ch == ch) return &glyph;
  }
  return nullptr;
}

// Five cells of glyph plus one blank column, each scale pixels wide.
constexpr int SmallAdvance(int scale) {
  return 6 * scale;
}
// Drops the trailing blank column: "BULLETIN BOARD" at scale 2 is 14 * 12 - 2 = 166 pixels.
int SmallWidth(std::string_view text, int scale) {
  return static_cast<int>(text.size()) * SmallAdvance(scale) - scale;
}

// Sets the cells of text in the mask, each font cell scale x scale pixels.
bool MaskSmallText(Mask& mask, std::string_view text, int left, int top, int scale) {
  // A space also advances x, by the same cell width as a letter.
  int x = left;
  for (const char ch : text) {
    const SmallGlyph* glyph = FindSmall(ch);
    if (glyph == nullptr) {
      std::cerr << "make_picture: no glyph for '" << ch << "'\n";
      return false;
    }
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (glyph->rows[static_cast<std::size_t>(row)][column] != '#') continue;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx)
            mask.Set(x + column * scale + dx, top + row * scale + dy);
        }
      }
    }
    x += SmallAdvance(scale);
  }
  return true;
}

// --- the title font: strokes of a square pen on a 4 x 6 grid ---------------

struct Point {
  double x, y;
};
struct TitleGlyph {
  char ch;
  // The lone 'I' has advance 0, so it takes only the pen's width and the gap.
  double advance;                           // grid units
  std::vector<std::vector<Point>> strokes;  // polylines
};

// Built once on first use. Strokes are polylines on a grid from 0-4 across and 0-6 down.
const std::vector<TitleGlyph>& TitleFont() {
  static const std::vector<TitleGlyph> font = {
      {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
      {'H', 4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'E', 4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {'I', 0, {{{0, 0}, {0, 6}}}},
      {'G', 4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3}, {2, 3}}}},
      {'S',
       4,
       {{{4, 1},
         {3, 0},
         {1, 0},
         {0, 1},
         {0, 2},
         {1, 3},
         {3, 3},
         {4, 4},
         {4, 5},
         {3, 6},
         {1, 6},
         {0, 5}}}},
      {'F', 4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
  };
  return font;
}

struct TitleMetrics {
  // A 4-unit glyph spans 14 pixels between stroke centres, and the 6-unit height spans 27.6.
  double unit_x = 3.5, unit_y = 4.6;  // pixels per grid unit
  // Each stamp is a square of 2 * pen + 1 = 5 pixels.
  int pen = 2;                        // half the stroke, pixels
  double gap = 4.5;                   // between letters, pixels
  double space = 9;                   // a word space, pixels
};

// Must advance exactly as MaskTitle does. A 4-unit letter takes 4 * 3.5 + 4 + 1 + 4.5 = 23.5 and
// an 'I' takes 9.5. "THE NIGHT SHIFT" gives 11 * 23.5 + 2 * 9.5 + 2 * 9 - 4.5 = 291. Characters
// missing from the font add nothing.
double TitleWidth(std::string_view text, const TitleMetrics& m) {
  double width = 0;
  for (const char ch : text) {
    if (ch == ' ') {
      width += m.space;
      continue;
    }
    for (const TitleGlyph& glyph : TitleFont()) {
      if (glyph.ch == ch) width += glyph.advance * m.unit_x + 2 * m.pen + 1 + m.gap;
    }
  }
  return width - m.gap;
}

// Stamps the square pen along every stroke.
void MaskTitle(Mask& mask, std::string_view text, double left, double top, const TitleMetrics& m) {
  // x is the left edge of the pen square; each stroke point is shifted right and down by pen so
  // the square stays inside the advance.
  double x = left;
  for (const char ch : text) {
    if (ch == ' ') {
      x += m.space;
      continue;
    }
    for (const TitleGlyph& glyph : TitleFont()) {
      if (glyph.ch != ch) continue;
      for (const auto& stroke : glyph.strokes) {
        for (std::size_t i = 1; i < stroke.size(); ++i) {
          const Point a{x + m.pen + stroke[i - 1].x * m.unit_x,
                        top + m.pen + stroke[i - 1].y * m.unit_y};
          const Point b{x + m.pen + stroke[i].x * m.unit_x, top + m.pen + stroke[i].y * m.unit_y};
          // About four samples per pixel of segment length, so the stamped squares overlap without
          // gaps. A 14-pixel segment gets 60 steps, and a zero-length one still stamps its point.
          const int steps = 4 * static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y)) + 1);
          for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const int cx = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
            const int cy = static_cast<int>(std::lround(a.y + (b.y - a.y) * t));
            for (int dy = -m.pen; dy <= m.pen; ++dy) {
              for (int dx = -m.pen; dx <= m.pen; ++dx) mask.Set(cx + dx, cy + dy);
            }
          }
        }
      }
      x += glyph.advance * m.unit_x + 2 * m.pen + 1 + m.gap;
    }
  }
}

// Rows from first to last holding any bit of the mask.
std::pair<int, int> RowsOf(const Mask& mask) {
  // These start values leave first above last for an empty mask; the title always sets some bits.
  int first = kHeight, last = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (mask.At(x, y)) {
        first = std::min(first, y);
        last = std::max(last, y);
      }
    }
  }
  return {first, last};
}

// --- the scene -----------------------------------------------------------------

Colour SkyColour(double t) {
  // t = 0 is the near-black top of the sky and t = 1 the warm glow at the horizon.
  static const std::vector<Stop> stops = {
      {0.00, {1, 1, 7}},    {0.30, {4, 3, 16}},   {0.55, {11, 5, 25}}, {0.72, {24, 7, 31}},
      {0.84, {38, 12, 28}}, {0.93, {50, 22, 20}}, {1.00, {58, 34, 14}}};
  return Ramp(stops, t);
}

// Rows 150-157 clamp to t = 1, so the last bar runs down to the waterline.
constexpr int kSkyGradientRows = 150;  // the sky ramp runs from the top to here
// The disc reaches distance 14 from (270, 22) and the halo reaches out to distance 30.
constexpr int kMoonX = 270, kMoonY = 22, kMoonRadius = 14, kHaloReach = 16;

struct Building {
  // left and right are inclusive columns; the wall runs from top down to kHorizon - 1.
  int left, right, top;
  int colour;  // palette index of its wall
  // The chance in percent that each window slot is lit.
  int lit_percent;
  bool near;
};

struct Scene {
  // Draw fills all of this; Check, Source and Preview only read it, so Draw must run first.
  PaletteBuilder palette;
  Canvas canvas;
  // Every random step in Draw draws from this one stream in order. Adding or removing a call
  // changes every star, building, window and glint drawn after it.
  Lcg random{0x4E53u};  // "NS"
};

}  // namespace

namespace {

bool Draw(Scene& scene) {
  // The palette ranges are allocated first, then the scene is painted back to front, with the
  // lettering painted over everything. Draw fails only when a text holds a character with no
  // glyph.
  PaletteBuilder& pal = scene.palette;
  Canvas& canvas = scene.canvas;
  Lcg& random = scene.random;

  // Lettering masks first: the chrome ramp gets one entry per row of the title.
  const std::string_view title = "THE NIGHT SHIFT";
  const TitleMetrics metrics;
  Mask title_mask;
  // (320 - 291) / 2 = 14.5 floors to 14.
  const double title_left = std::floor((kWidth - TitleWidth(title, metrics)) / 2);
  MaskTitle(title_mask, title, title_left, 36, metrics);
  // The chrome ramp needs one entry per ink row, so the title is masked before any palette entry
  // is allocated. With top 36, pen 2 and the 27.6-pixel height, this title's ink covers rows
  // 36-68, which is 33 rows.
  const auto [title_top, title_bottom] = RowsOf(title_mask);
  const int title_rows = title_bottom - title_top + 1;

  Mask neon_mask;  // the board's logo and the subtitle
  const std::string_view logo = "NOCTiS";
  const std::string_view subtitle = "BULLETIN BOARD";
  // Six characters at scale 2 give a logo 70 pixels wide and 14 high, on rows 8-21.
  if (!MaskSmallText(neon_mask, logo, 14, 8, 2)) return false;
  const int subtitle_left = (kWidth - SmallWidth(subtitle, 2)) / 2;
  // 9 rows below the title's last ink row: 68 + 9 = 77 for this title. The mast limit and the neon
  // gradient both use this row.
  const int subtitle_top = title_bottom + 9;
  if (!MaskSmallText(neon_mask, subtitle, subtitle_left, subtitle_top, 2)) return false;

  Mask info_mask;  // the numbers, small, over the water
  const std::string_view line1 = "NODE 1 +1-555-0147   NODE 2 +1-555-0148";
  const std::string_view line2 = "22:00-07:00 EVERY NIGHT   14.4K/28.8K V.34";
  // The two lines sit 11 rows apart, on rows 178-184 and 189-195.
  const int info_top = 178;
  if (!MaskSmallText(info_mask, line1, (kWidth - SmallWidth(line1, 1)) / 2, info_top, 1))
    return false;
  if (!MaskSmallText(info_mask, line2, (kWidth - SmallWidth(line2, 1)) / 2, info_top + 11, 1)) {
    return false;
  }

  // Palette ranges.
  const int moon = pal.Allocate(16, [](int k) {
    // The 0.8 exponent lifts the lower shades toward the bright end.
    return Mix({24, 25, 27}, {61, 60, 52}, std::pow(k / 15.0, 0.8));
  });
  // Sky colour at the moon's row, so the outermost halo shades start close to the sky around them.
  const Colour halo_sky = SkyColour(static_cast<double>(kMoonY) / kSkyGradientRows);
  const int halo_levels = 12;
  const int halo = pal.Allocate(halo_levels, [&](int k) {
    // Uses (k + 1) / 13, so halo shade k = 0 is already slightly lighter than the sky; the painter
    // maps levels 1-12 onto k = 0-11.
    return Mix(halo_sky, {34, 36, 48}, std::pow((k + 1.0) / (halo_levels + 1), 1.6));
  });
  const int stars = pal.Allocate(4, [](int k) { return Mix({14, 14, 24}, {58, 58, 61}, k / 3.0); });
  const int chrome = pal.Allocate(title_rows, [&](int k) {
    // Sky above a hard horizon, earth below it: the chrome of the day.
    static const std::vector<Stop> stops = {{0.00, {14, 26, 52}}, {0.47, {55, 58, 61}},
                                            {0.48, {10, 5, 2}},   {0.65, {34, 18, 6}},
                                            {0.85, {56, 38, 14}}, {1.00, {61, 56, 36}}};
    // A one-row title would divide by zero, so it takes the first stop.
    return Ramp(stops, title_rows > 1 ? k / (title_rows - 1.0) : 0);
  });
  const int chrome_light = pal.Allocate(1, [](int) { return Colour{61, 61, 61}; });
  const int chrome_edge = pal.Allocate(1, [](int) { return Colour{6, 4, 14}; });
  const int shadow = pal.Allocate(1, [](int) { return Colour{1, 1, 4}; });
  const int sparkle = pal.Allocate(4, [](int k) {
    return Mix({61, 61, 61}, {30, 34, 52}, k / 3.0);
  });
  const int neon = pal.Allocate(14, [](int k) {
    static const std::vector<Stop> stops = {
        {0.0, {61, 36, 58}}, {0.45, {58, 14, 44}}, {0.55, {50, 8, 38}}, {1.0, {61, 30, 50}}};
    return Ramp(stops, k / 13.0);
  });
  const int neon_glow = pal.Allocate(1, [](int) { return Colour{22, 4, 20}; });
  const int info = pal.Allocate(7, [](int k) { return Mix({40, 58, 61}, {22, 36, 52}, k / 6.0); });
  const int far_walls = pal.Allocate(6, [](int k) {
    return Mix({13, 7, 22}, {18, 9, 24}, k / 5.0);
  });
  const int far_windows = pal.Allocate(4, [](int k) {
    const Colour options[4] = {{34, 24, 10}, {28, 18, 8}, {20, 26, 30}, {38, 30, 14}};
    return options[k];
  });
  const int near_walls = pal.Allocate(6, [](int k) { return Mix({3, 2, 8}, {7, 5, 13}, k / 5.0); });
  const int moonlit_edge = pal.Allocate(1, [](int) { return Colour{16, 16, 28}; });
  const int windows = pal.Allocate(10, [](int k) {
    const Colour options[10] = {{61, 52, 24}, {60, 46, 16}, {58, 40, 12}, {61, 58, 40},
                                {48, 56, 58}, {26, 46, 58}, {36, 54, 61}, {61, 34, 26},
                                {52, 30, 48}, {44, 36, 18}};
    return options[k];
  });
  const int beacon = pal.Allocate(2, [](int k) {
    return k == 0 ? Colour{61, 8, 6} : Colour{30, 4, 6};
  });
  // 200 - 158 = 42 rows of water.
  const int water_rows = kHeight - kHorizon;
  const int water_levels = 24;
  const int water = pal.Allocate(water_levels, [&](int k) {
    const double t = k / (water_levels - 1.0);  // 0 at the waterline
    // At the waterline the mirrored colour is the sky's bottom, scaled by 0.55. Deeper rows move
    // toward dark blue, and the 0.7 exponent makes them darken quickly at first.
    return Mix(Scale(SkyColour(1.0 - 0.5 * t), 0.55), {1, 2, 8}, std::pow(t, 0.7));
  });
  const int water_shadow = pal.Allocate(6, [](int k) {
    return Mix({4, 3, 9}, {2, 2, 7}, k / 5.0);
  });
  const int glints = pal.Allocate(4, [](int k) {
    return Mix({50, 40, 18}, {24, 16, 10}, k / 3.0);
  });
  const int moon_glints = pal.Allocate(3, [](int k) {
    return Mix({52, 52, 50}, {20, 22, 34}, k / 2.0);
  });

  // The sky takes what is left: the more bars, the smoother the sky.
  const int sky_levels = pal.Left();
  const int sky =
      pal.Allocate(sky_levels, [&](int k) { return SkyColour(k / (sky_levels - 1.0)); });
  // Row y maps to level y / 150 * 94. Row 75 gives exactly 47, so it is plain sky + 47. Row 76
  // gives 47.63, so the 10 of 16 pixels whose threshold lies below 0.63 take sky + 48.
  auto sky_at = [&](int x, int y) {
    const double level =
        std::clamp(static_cast<double>(y) / kSkyGradientRows, 0.0, 1.0) * (sky_levels - 1);
    const int base = static_cast<int>(level);
    const int step = (level - base) > Threshold(x, y) ? 1 : 0;
    // Keeps row 150 and below, where the level is exactly 94, within the range.
    return sky + std::min(base + step, sky_levels - 1);
  };

  // Sky in copper bars, dithered where two bars meet.
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < kWidth; ++x) canvas.Set(x, y, sky_at(x, y));
  }

  // Stars, kept off the moon and the lettering.
  for (int n = 0; n < 150; ++n) {
    const int x = random.Below(kWidth);
    const int y = random.Below(118);
    // About 70% of stars are dim (shade 0 or 1) and the rest bright (shade 2 or 3).
    const int brightness = random.Below(100) < 70 ? random.Below(2) : 2 + random.Below(2);
    // Keeps stars clear of the disc and the whole halo, plus a 2-pixel margin.
    if (std::hypot(x - kMoonX, y - kMoonY) < kMoonRadius + kHaloReach + 2) continue;
    if (title_mask.Near(x, y, 5) || neon_mask.Near(x, y, 4)) continue;
    canvas.Set(x, y, stars + brightness);
    if (brightness == 3 && n % 3 == 0) {  // a bright one twinkles
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        canvas.Set(x + dx, y + dy, stars + 1);
    }
  }

  // The moon, lit from the left, with a few darker seas; its halo is dithered
  // into the sky so no ring shows where it ends.
  struct MoonPixel {
    int x, y;
    double light;
  };
  // The disc's pixels are collected first because their shades are scaled by the lightest and
  // darkest light on the whole disc.
  std::vector<MoonPixel> moon_pixels;
  for (int y = kMoonY - kMoonRadius - kHaloReach; y <= kMoonY + kMoonRadius + kHaloReach; ++y) {
    for (int x = kMoonX - kMoonRadius - kHaloReach; x <= kMoonX + kMoonRadius + kHaloReach; ++x) {
      const double dx = x - kMoonX, dy = y - kMoonY;
      const double distance = std::hypot(dx, dy);
      if (distance <= kMoonRadius) {
        const double r = distance / kMoonRadius;
        // The height of a unit sphere above this point, so the centre faces the viewer and the rim
        // falls away.
        const double nz = std::sqrt(std::max(0.0, 1 - r * r));
        // Negative dx and dy are left and up, so the upper left comes out brightest.
        double light = 0.55 * nz - 0.45 * dx / kMoonRadius - 0.2 * dy / kMoonRadius;
        // Three Gaussian dips, each centred at its own offset from the moon's centre, darken the
        // disc there.
        const double seas = std::exp(-std::pow(std::hypot(dx + 3, dy - 2) / 4.5, 2)) +
                            0.7 * std::exp(-std::pow(std::hypot(dx - 5, dy + 5) / 3.5, 2)) +
                            0.6 * std::exp(-std::pow(std::hypot(dx + 6, dy + 6) / 2.5, 2));
        light -= 0.25 * seas;
        moon_pixels.push_back({x, y, light});
      } else if (distance < kMoonRadius + kHaloReach) {
        // 12 at the rim, falling to 0 at the halo's edge. For example, distance 22 gives 0.5^1.8 *
        // 12 ≈ 3.45, which is level 3, stepping to 4 where the threshold lies below 0.45.
        const double glow = std::pow(1 - (distance - kMoonRadius) / kHaloReach, 1.8) * halo_levels;
        const int base = static_cast<int>(glow);
        const int level = base + ((glow - base) > Threshold(x, y) ? 1 : 0);
        // Level 0 leaves the sky showing. A level that steps up to 13 is held at 12, which is
        // shade halo + 11.
        if (level > 0) canvas.Set(x, y, halo + std::min(halo_levels, level) - 1);
      }
    }
  }
  // The disc's own light spread over all 16 shades.
  const auto [darkest, brightest] = std::ranges::minmax(moon_pixels, {}, &MoonPixel::light);
  for (const MoonPixel& p : moon_pixels) {
    // Maps the disc's light range onto shades 0-15, dithered like the sky.
    const double level = (p.light - darkest.light) / (brightest.light - darkest.light) * 15;
    const int base = static_cast<int>(level);
    canvas.Set(p.x, p.y,
               moon + std::min(15, base + ((level - base) > Threshold(p.x, p.y) ? 1 : 0)));
  }

  // The skyline: a far row in haze, a near row in silhouette.
  std::vector<Building> buildings;
  // The far row is built first and the near row second, so near buildings paint over far ones.
  for (int pass = 0; pass < 2; ++pass) {
    const bool near = pass == 1;
    // Starts 0-7 pixels left of the edge, so the first building may begin off the picture.
    int x = -random.Below(8);
    while (x < kWidth) {
      const int width = near ? 12 + random.Below(20) : 10 + random.Below(16);
      const int height = near ? 14 + random.Below(34) : 24 + random.Below(36);
      Building b{x,
                 x + width - 1,
                 kHorizon - height,
                 (near ? near_walls : far_walls) + random.Below(6),
                 near ? 30 + random.Below(35) : 25,
                 near};
      // A tower now and then.
      if (random.Chance(near ? 18 : 14)) b.top -= 14 + random.Below(10);
      buildings.push_back(b);
      // Near buildings stand 0-3 pixels apart and far ones 2-11.
      x += width + (near ? random.Below(4) : 2 + random.Below(10));
    }
  }
  // Near windows cycle through all 10 colours in turn, so every entry of the range appears.
  int window_turn = 0;
  for (const Building& b : buildings) {
    canvas.FillRect(b.left, b.top, b.right, kHorizon - 1, b.colour);
    // Stepped roof or a mast with a warning light.
    const int roof = b.left + (b.right - b.left) / 4;
    if ((b.right - b.left) > 14 && random.Chance(40)) {
      canvas.FillRect(roof, b.top - 4, b.right - (b.right - b.left) / 4, b.top - 1, b.colour);
    } else if (const int mast_height = std::min(6 + random.Below(8), b.top - subtitle_top - 20);
               mast_height >= 3 && ((b.near && random.Chance(35)) || (!b.near && b.top < 110))) {
      // Masts stop short of the lettering above them.
      const int mast = (b.left + b.right) / 2;
      canvas.FillRect(mast, b.top - mast_height, mast, b.top - 1, b.colour);
      // The tip gets the bright beacon shade, with the dim shade on its left, right and top.
      canvas.Set(mast, b.top - mast_height - 1, beacon);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, -1}}) {
        canvas.Set(mast + dx, b.top - mast_height - 1 + dy, beacon + 1);
      }
    }
    if (b.near) {
      // The right-hand column of each near building catches the moonlit edge shade.
      for (int y = b.top; y < kHorizon; ++y) canvas.Set(b.right, y, moonlit_edge);
    }
    // Windows: 2 x 3 on floors of 5 rows.
    for (int y = b.top + 3; y + 3 < kHorizon - 1; y += 5) {
      for (int x = b.left + 2; x + 1 < b.right - 1; x += 4) {
        if (!random.Chance(b.lit_percent)) continue;
        // Far windows draw a random colour, while near windows take the next one in the cycle.
        const int colour = b.near ? windows + (window_turn++ % 10) : far_windows + random.Below(4);
        canvas.FillRect(x, y, x + 1, y + 2, colour);
      }
    }
  }

  // A neon sign on the tallest near building: the board by name.
  {
    // Only near buildings lying wholly between columns 40 and 200 qualify; the highest top wins,
    // and on a tie the earlier one is kept.
    const Building* tallest = nullptr;
    for (const Building& b : buildings) {
      if (b.near && b.left > 40 && b.right < 200 && (tallest == nullptr || b.top < tallest->top))
        tallest = &b;
    }
    if (tallest != nullptr) {
      Mask sign;
      const int sx = tallest->left + 1;
      // B, B and S are stacked 9 rows apart, reading downward.
      for (int i = 0; i < 3; ++i)
        MaskSmallText(sign, std::string_view("BBS").substr(static_cast<std::size_t>(i), 1), sx + 1,
                      tallest->top + 4 + i * 9, 1);
      // A panel of 9 columns by 30 rows. Tubes are graded by their distance from the building's
      // top modulo 14, the pixels touching a tube glow, and the rest is shadow.
      for (int y = tallest->top + 2; y < tallest->top + 32; ++y) {
        for (int x = sx - 1; x <= sx + 7; ++x) {
          canvas.Set(x, y,
                     sign.At(x, y) ? neon + (y - tallest->top) % 14
                                   : (sign.Near(x, y, 1) ? neon_glow : shadow));
        }
      }
    }
  }

  // The harbour: the sky mirrored and darkened, broken into ripples; under
  // every lit window a trail of glints, under the moon a path of light.
  for (int y = kHorizon; y < kHeight; ++y) {
    const int row = y - kHorizon;
    for (int x = 0; x < kWidth; ++x) {
      const double ripple =
          0.9 * std::sin(x * 0.21 + row * 1.7) + 0.6 * std::sin(x * 0.047 - row * 0.9);
      const double level =
          (row + ripple * (1 + row * 0.05)) * (water_levels - 1.0) / (water_rows - 1);
      const int base = std::clamp(static_cast<int>(level), 0, water_levels - 1);
      canvas.Set(x, y, water + base);
    }
  }
  for (int y = kHorizon; y < kHeight; ++y) {
    // 2 * 158 - 1 - y, so y = 158 mirrors 157 and y = 199 mirrors 116.
    const int mirror = 2 * kHorizon - 1 - y;
    for (int x = 0; x < kWidth; ++x) {
      const int wobble = static_cast<int>(std::lround(1.5 * std::sin(y * 0.9 + x * 0.05)));
      const int sx = std::clamp(x + wobble, 0, kWidth - 1);
      const int above = mirror >= 0 ? canvas.At(sx, mirror) : sky;
      const int row = y - kHorizon;
      // The pixel above is classed by its palette range. Lit windows, far windows and walls leave
      // marks in the water, while sky and everything else keep the water ramp.
      if (above >= windows && above < windows + 10) {
        // Trails skip every third row and thin with depth: 70% at row 0 and none from row 24 on.
        // They dim one shade every 5 rows.
        if ((row % 3 != 2) && random.Chance(70 - 3 * row))
          canvas.Set(x, y, glints + std::min(3, row / 5));
      } else if (above >= far_windows && above < far_windows + 4) {
        if (row % 3 == 0 && random.Chance(40)) canvas.Set(x, y, glints + 3);
      } else if ((above >= near_walls && above < near_walls + 6) || above == moonlit_edge ||
                 (above >= far_walls && above < far_walls + 6)) {
        canvas.Set(x, y, water_shadow + std::min(5, row / 6));
      }
    }
  }
  // Covers odd rows from just below the waterline to above the info text. The path widens with
  // depth, plus a random 0-2 pixels, and its centre wanders within 2 pixels of the moon's column.
  for (int y = kHorizon + 1; y < info_top - 2; ++y) {
    const int row = y - kHorizon;
    if (row % 2 == 0) continue;
    const int half = 1 + row / 6 + random.Below(3);
    const int centre = kMoonX + static_cast<int>(std::lround(2 * std::sin(row * 0.7)));
    for (int x = centre - half; x <= centre + half; ++x) {
      const double edge = std::abs(x - centre) / (half + 1.0);
      // Shade 0 at the centre grows to 2 toward the edges and deeper down.
      canvas.Set(x, y, moon_glints + std::min(2, static_cast<int>(edge * 3 + row / 30.0)));
    }
  }

  // Lettering last: drop shadow, dark edge, then the chrome itself.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (title_mask.At(x, y)) {
        // The offset y - title_top always lies within 0 .. title_rows - 1, the range allocated for
        // chrome.
        int colour = chrome + (y - title_top);
        if (!title_mask.At(x - 1, y)) colour = chrome_light;  // the lit left edge
        canvas.Set(x, y, colour);
      } else if (title_mask.Near(x, y, 1)) {
        canvas.Set(x, y, chrome_edge);
      } else if (title_mask.At(x - 3, y - 3) || title_mask.At(x - 2, y - 2)) {
        canvas.Set(x, y, shadow);
      }
    }
  }
  // Glints on the chrome: four-pointed stars.
  for (const auto& [gx, gy] :
       {std::pair{static_cast<int>(title_left) + 3, title_top + 1},
        std::pair{static_cast<int>(title_left + TitleWidth(title, metrics)) - 6,
                  title_top + title_rows * 2 / 3}}) {
    canvas.Set(gx, gy, sparkle);
    for (int arm = 1; arm <= 6; ++arm) {
      // Arms fade outward: lengths 1-2 take sparkle + 1, 3-4 take + 2 and 5-6 take + 3.
      const int colour = sparkle + std::min(3, (arm + 1) / 2);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        canvas.Set(gx + dx * arm, gy + dy * arm, colour);
    }
    for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
      canvas.Set(gx + dx, gy + dy, sparkle + 2);
  }
  // Neon: glow, then the tubes in a gradient that follows the rows.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (neon_mask.At(x, y)) {
        // The logo's rows count from 8 and the subtitle's from subtitle_top; 14 rows at scale 2
        // use neon + 0 .. 13.
        const int top = y < subtitle_top ? 8 : subtitle_top;
        canvas.Set(x, y, neon + std::clamp(y - top, 0, 13));
      } else if (neon_mask.Near(x, y, 1)) {
        canvas.Set(x, y, neon_glow);
      }
    }
  }
  // The numbers over the water, outlined in black to read on the ripples.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (info_mask.At(x, y)) {
        // Each 7-row line counts from its own top, using info + 0 .. 6.
        const int top = y < info_top + 11 ? info_top : info_top + 11;
        canvas.Set(x, y, info + std::clamp(y - top, 0, 6));
      } else if (info_mask.Near(x, y, 1)) {
        // Entry 0 is the black outline.
        canvas.Set(x, y, 0);
      }
    }
  }
  return true;
}

// Every fault is reported before returning. The check requires exactly 256 entries, each index
// appearing somewhere on the canvas, and entry 0 packing to black.
bool Check(const Scene& scene) {
  std::array<bool, 256> used{};
  for (const std::uint8_t index : scene.canvas.Pixels()) used[index] = true;
  bool ok = scene.palette.Used() == 256;
  if (!ok) std::cerr << "make_picture: " << scene.palette.Used() << " palette entries, not 256\n";
  for (int i = 0; i < 256; ++i) {
    if (!used[static_cast<std::size_t>(i)]) {
      std::cerr << "make_picture: entry " << i << " is not used\n";
      ok = false;
    }
  }
  const auto palette = scene.palette.Pack();
  if (palette[0] != 0 || palette[1] != 0 || palette[2] != 0) {
    std::cerr << "make_picture: entry 0 is not black\n";
    ok = false;
  }
  return ok;
}

// Pixels are written 32 to a line, then the 768 packed palette bytes 24 to a line, which is 8
// entries each.
std::string Source(const Scene& scene) {
  std::ostringstream out;
  out << "// Drawn by make_picture; change the drawing, not this file.\n"
         "#include \"show/assets.h\"\n\nnamespace show {\n\n"
         "const std::array<std::uint8_t, pc::kPixelMemoryBytes> Picture{";
  const auto& pixels = scene.canvas.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    out << (i % 32 == 0 ? "\n    " : "") << static_cast<int>(pixels[i]) << ",";
  }
  out << "\n};\n\nconst kit::Palette PicturePalette{";
  const auto palette = scene.palette.Pack();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(palette[i]) << ",";
  }
  out << "\n};\n\n}  // namespace show\n";
  return out.str();
}

// A binary PPM at 8 bits a component, as the display turns DAC values into colour.
std::string Preview(const Scene& scene) {
  const auto palette = scene.palette.Pack();
  std::string out = "P6\n320 200\n255\n";
  for (const std::uint8_t index : scene.canvas.Pixels()) {
    for (std::size_t k = 0; k < 3; ++k) {
      out += static_cast<char>((palette[index * 3u + k] * 255 + 31) / 63);
    }
  }
  return out;
}

// Success is the stream's state after writing; a failed open or write shows as false.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file);
}

}  // namespace

// Returns 2 on bad usage, and 1 when drawing, checking or either write fails. The preview is
// written only after the source succeeds.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_picture OUTPUT.cpp [PREVIEW.ppm]\n";
    return 2;
  }
  Scene scene;
  if (!Draw(scene) || !Check(scene)) return 1;
  if (!WriteFile(argv[1], Source(scene))) {
    std::cerr << "make_picture: cannot write " << argv[1] << "\n";
    return 1;
  }
  if (argc == 3 && !WriteFile(argv[2], Preview(scene))) {
    std::cerr << "make_picture: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
