/*
 * Stamps text into a Mask in two styles: a 5 x 7 bitmap font whose cells grow to scale x scale
 * pixel blocks, and a title font of grid polylines traced with a square pen. Each width function
 * walks the text with the same advances as its stamping function, so a caller can measure text to
 * place it and then stamp it. RowsOf scans a whole mask for the vertical extent of whatever was
 * stamped.
 */
#include "tools/picture/fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <vector>

namespace picture {

namespace {

// The small font: 5 x 7 cells.
struct SmallGlyph {
  char ch = ' ';
  // Seven strings of five characters, read left to right; only '#' sets a cell.
  std::array<const char*, 7> rows{};
};

// Searched linearly, so a character missing here makes MaskSmallText fail; lowercase has only 'i',
// and F, J, M, P, Q, X, Z, 6 and 9 are absent.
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

const SmallGlyph* FindSmall(char ch) {
  for (const SmallGlyph& glyph : kSmallFont) {
    if (glyph.ch == ch) return &glyph;
  }
  return nullptr;
}

// Five glyph columns plus one blank column, each scale pixels wide.
constexpr int SmallAdvance(int scale) {
  return 6 * scale;
}

// The title font: strokes of a square pen on a 4 x 6 grid.
struct Point {
  double x = 0, y = 0;
};
struct TitleGlyph {
  char ch = ' ';
  double advance = 0;                       // grid units
  std::vector<std::vector<Point>> strokes;  // polylines
};

// Built once on first use as a function-local static. Strokes use x from 0 to 4 and y from 0 to 6,
// with y growing downward; characters not listed are skipped without a message.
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

}  // namespace

int SmallWidth(std::string_view text, int scale) {
  // Drops the blank column after the last glyph: "AB" at scale 2 is 2 * 12 - 2 = 22 pixels. Empty
  // text gives -scale.
  return static_cast<int>(text.size()) * SmallAdvance(scale) - scale;
}

bool MaskSmallText(Mask& mask, std::string_view text, int left, int top, int scale) {
  int x = left;
  for (const char ch : text) {
    const SmallGlyph* glyph = FindSmall(ch);
    if (glyph == nullptr) {
      std::cerr << "make_picture: no glyph for '" << ch << "'\n";
      // Glyphs stamped before the missing character stay set in the mask.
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

double TitleWidth(std::string_view text, const TitleMetrics& m) {
  double width = 0;
  for (const char ch : text) {
    if (ch == ' ') {
      width += m.space;
      continue;
    }
    for (const TitleGlyph& glyph : TitleFont()) {
      // A glyph spans its advance in pixels, the pen on both sides, the centre pixel, then the
      // gap; with default metrics 'T' takes 4 * 3.5 + 4 + 1 + 4.5 = 23.5 and 'I' takes 9.5.
      if (glyph.ch == ch) width += glyph.advance * m.unit_x + 2 * m.pen + 1 + m.gap;
    }
  }
  // Only the final gap is removed, so "TI" measures 23.5 + 9.5 - 4.5 = 28.5, while a trailing
  // space still counts in full.
  return width - m.gap;
}

void MaskTitle(Mask& mask, std::string_view text, double left, double top, const TitleMetrics& m) {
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
          // Offsetting by the pen keeps the pen's left and top reach inside the box that
          // TitleWidth measures.
          const Point a{x + m.pen + stroke[i - 1].x * m.unit_x,
                        top + m.pen + stroke[i - 1].y * m.unit_y};
          const Point b{x + m.pen + stroke[i].x * m.unit_x, top + m.pen + stroke[i].y * m.unit_y};
          // Roughly four samples per pixel of segment length, so neighbouring pen stamps overlap
          // and leave no gaps; a 14-pixel segment gets 4 * 15 = 60 steps. The +1 keeps steps at 4
          // or more, so t never divides by zero.
          const int steps = 4 * static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y)) + 1);
          for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const int cx = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
            const int cy = static_cast<int>(std::lround(a.y + (b.y - a.y) * t));
            // The pen is a square of 2 * pen + 1 pixels on each side, 5 x 5 with the default pen.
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

std::pair<int, int> RowsOf(const Mask& mask) {
  int first = kHeight, last = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // An empty mask leaves first at kHeight and last at -1, so first > last means no rows.
      if (mask.At(x, y)) {
        first = std::min(first, y);
        last = std::max(last, y);
      }
    }
  }
  return {first, last};
}

}  // namespace picture
