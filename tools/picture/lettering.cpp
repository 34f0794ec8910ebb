/*
 * Works out where every word of the picture goes as one-bit masks, then paints those masks in
 * three layers. LayOut must run first: it centres the title, places the subtitle from the title's
 * lowest row and stacks the info lines, and any word that cannot be set gives an empty result.
 * TitleLettering sizes its chrome ramp from the title's row span, so it needs the finished Layout
 * when constructed; NeonLettering and InfoLettering need it only to draw. Each layer takes its
 * palette entries in its constructor and paints from its mask and the one-pixel ring around it.
 */
#include "tools/picture/lettering.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace picture {

namespace {

constexpr std::string_view kTitle = "THE NIGHT SHIFT";
constexpr int kTitleTop = 36;
constexpr std::string_view kLogo = "NOCTiS";
constexpr int kLogoLeft = 14, kLogoTop = 8;
constexpr std::string_view kSubtitle = "BULLETIN BOARD";
constexpr int kNeonScale = 2;
constexpr std::string_view kInfoLines[] = {"NODE 1 +1-555-0147   NODE 2 +1-555-0148",
                                           "22:00-07:00 EVERY NIGHT   14.4K/28.8K V.34"};
constexpr int kInfoTop = 178, kInfoLineStep = 11;
constexpr int kNeonShades = 14, kInfoShades = 7;

}  // namespace

std::optional<Layout> LayOut() {
  Layout layout;
  layout.title_width = TitleWidth(kTitle, layout.title_metrics);
  // Floor of half the leftover width, so an odd leftover puts the spare pixel on the right: a
  // width of 301 leaves 19, giving 9.5 and then 9.
  layout.title_left = std::floor((kWidth - layout.title_width) / 2);
  MaskTitle(layout.title, kTitle, layout.title_left, kTitleTop, layout.title_metrics);
  // The two rows RowsOf gives for the drawn title mask become title_top and title_bottom; the
  // chrome ramp has one entry per row between them.
  std::tie(layout.title_top, layout.title_bottom) = RowsOf(layout.title);

  layout.logo_top = kLogoTop;
  // The logo and subtitle share one mask; NeonLettering::Draw tells them apart only by
  // subtitle_top, so the logo must sit wholly above it.
  if (!MaskSmallText(layout.neon, kLogo, kLogoLeft, kLogoTop, kNeonScale)) return std::nullopt;
  layout.subtitle_top = layout.title_bottom + 9;
  // Integer division centres the subtitle, dropping a half pixel when the leftover width is odd.
  if (!MaskSmallText(layout.neon, kSubtitle, (kWidth - SmallWidth(kSubtitle, kNeonScale)) / 2,
                     layout.subtitle_top, kNeonScale)) {
    return std::nullopt;
  }

  layout.info_top = kInfoTop;
  int top = kInfoTop;
  // Each line is centred on its own and steps down kInfoLineStep rows, 178 then 189;
  // InfoLettering::Draw relies on this step to tell the two lines apart.
  for (const std::string_view line : kInfoLines) {
    if (!MaskSmallText(layout.info, line, (kWidth - SmallWidth(line, 1)) / 2, top, 1)) {
      return std::nullopt;
    }
    top += kInfoLineStep;
  }
  return layout;
}

TitleLettering::TitleLettering(PaletteBuilder& palette, const Layout& layout) {
  const int rows = layout.title_bottom - layout.title_top + 1;
  chrome_ = palette.Allocate(rows, [rows](int k) {
    // Sky above a hard horizon, earth below it: the chrome of the day.
    static const std::vector<Stop> stops = {{0.00, {14, 26, 52}}, {0.47, {55, 58, 61}},
                                            {0.48, {10, 5, 2}},   {0.65, {34, 18, 6}},
                                            {0.85, {56, 38, 14}}, {1.00, {61, 56, 36}}};
    // k / (rows - 1) puts the first entry at 0 and the last at 1; the guard keeps a one-row title
    // from dividing by zero. With 20 rows, entry 9 falls at about 0.47, right on the hard horizon.
    return Ramp(stops, rows > 1 ? k / (rows - 1.0) : 0);
  });
  light_ = palette.Allocate(1, [](int) { return Colour{61, 61, 61}; })[0];
  edge_ = palette.Allocate(1, [](int) { return Colour{6, 4, 14}; })[0];
  shadow_ = palette.Allocate(1, [](int) { return Colour{1, 1, 4}; })[0];
  // Four sparkle entries at 0, 1/3, 2/3 and 1 of the way from white to blue-grey.
  sparkle_ = palette.Allocate(4, [](int k) { return Mix({61, 61, 61}, {30, 34, 52}, k / 3.0); });
}

void TitleLettering::Draw(Canvas& canvas, const Layout& layout) const {
  const Mask& mask = layout.title;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The branches exclude each other, so the edge ring covers only non-glyph pixels, and the
      // shadow shows only where a glyph pixel lies 2 or 3 pixels up and left and neither glyph nor
      // edge is.
      if (mask.At(x, y)) {
        // The left edge of every stroke catches the light.
        canvas.Set(x, y, mask.At(x - 1, y) ? chrome_[y - layout.title_top] : light_);
      } else if (mask.Near(x, y, 1)) {
        canvas.Set(x, y, edge_);
      } else if (mask.At(x - 3, y - 3) || mask.At(x - 2, y - 2)) {
        canvas.Set(x, y, shadow_);
      }
    }
  }
  const int rows = chrome_.count;
  // One glint near the title's top-left corner, another near its right end two-thirds of the way
  // down.
  for (const auto& [gx, gy] :
       {std::pair{static_cast<int>(layout.title_left) + 3, layout.title_top + 1},
        std::pair{static_cast<int>(layout.title_left + layout.title_width) - 6,
                  layout.title_top + rows * 2 / 3}}) {
    canvas.Set(gx, gy, sparkle_[0]);
    for (int arm = 1; arm <= 6; ++arm) {
      // (arm + 1) / 2 gives shades 1, 1, 2, 2, 3, 3 for arms 1 to 6, so the arms fade outward from
      // the white centre.
      const int colour = sparkle_[std::min(3, (arm + 1) / 2)];
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        canvas.Set(gx + dx * arm, gy + dy * arm, colour);
    }
    // Short diagonal points one pixel out, all in the middle shade.
    for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
      canvas.Set(gx + dx, gy + dy, sparkle_[2]);
  }
}

NeonLettering::NeonLettering(PaletteBuilder& palette)
    : tubes_(palette.Allocate(kNeonShades,
                              [](int k) {
                                static const std::vector<Stop> stops = {{0.0, {61, 36, 58}},
                                                                        {0.45, {58, 14, 44}},
                                                                        {0.55, {50, 8, 38}},
                                                                        {1.0, {61, 30, 50}}};
                                // 13 is kNeonShades - 1, so the 14 shades cover the ramp from 0 to
                                // 1.
                                return Ramp(stops, k / 13.0);
                              })),
      glow_(palette.Allocate(1, [](int) {
        return Colour{22, 4, 20};
      })[0]) {}

void NeonLettering::Draw(Canvas& canvas, const Layout& layout) const {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (layout.neon.At(x, y)) {
        // Rows above subtitle_top shade from the logo's top, the rest from the subtitle's; any row
        // more than 13 below its word's top clamps to the last shade.
        const int top = y < layout.subtitle_top ? layout.logo_top : layout.subtitle_top;
        canvas.Set(x, y, tubes_[std::clamp(y - top, 0, kNeonShades - 1)]);
      } else if (layout.neon.Near(x, y, 1)) {
        canvas.Set(x, y, glow_);
      }
    }
  }
}

void NeonLettering::DrawSign(Canvas& canvas, int building_left, int top, int panel) const {
  constexpr std::string_view kLetters = "BBS";
  constexpr int kLetterStep = 9;
  const int left = building_left + 1;
  Mask sign;
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    // One letter per call, each 9 rows below the last, so the word runs down the building's face.
    MaskSmallText(sign, kLetters.substr(i, 1), left + 1,
                  top + 4 + static_cast<int>(i) * kLetterStep, 1);
  }
  // Every pixel of the panel, 9 columns by 30 rows, is overwritten: tube, glow or panel colour.
  for (int y = top + 2; y < top + 32; ++y) {
    for (int x = left - 1; x <= left + 7; ++x) {
      canvas.Set(
          x, y,
          sign.At(x, y) ? tubes_[(y - top) % kNeonShades] : (sign.Near(x, y, 1) ? glow_ : panel));
    }
  }
}

InfoLettering::InfoLettering(PaletteBuilder& palette)
    : rows_(palette.Allocate(kInfoShades, [](int k) {
        return Mix({40, 58, 61}, {22, 36, 52}, k / 6.0);
      })) {}

void InfoLettering::Draw(Canvas& canvas, const Layout& layout) const {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (layout.info.At(x, y)) {
        // Rows before the second line's top shade from the first line's top; all later rows shade
        // from the second line's top.
        const int top =
            y < layout.info_top + kInfoLineStep ? layout.info_top : layout.info_top + kInfoLineStep;
        canvas.Set(x, y, rows_[std::clamp(y - top, 0, kInfoShades - 1)]);
      } else if (layout.info.Near(x, y, 1)) {
        // Entry 0, kept black by PaletteBuilder, gives each character a dark outline.
        canvas.Set(x, y, 0);
      }
    }
  }
}

}  // namespace picture
