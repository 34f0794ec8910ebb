/*
 * Maps an RGB colour to the value a terminal takes at a given depth: packed 24-bit, the nearest
 * xterm cube or grey entry, or the nearest of the 16 ANSI colours. It also writes the SGR
 * parameters for that value. DetectColourDepth picks the depth from COLORTERM and TERM.
 */
#include "host/terminal/colour.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace host::terminal {

namespace {

int DistanceSquared(Rgb a, Rgb b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The xterm colour cube's six levels per component.
constexpr std::array<std::uint8_t, 6> kCubeLevels{0, 95, 135, 175, 215, 255};

int NearestCubeLevel(std::uint8_t v) {
  int best = 0;
  // Ties keep the lower level: 115 lies 20 from both 95 and 135 and maps to 95.
  for (int i = 1; i < 6; ++i) {
    if (std::abs(v - kCubeLevels[i]) < std::abs(v - kCubeLevels[best])) best = i;
  }
  return best;
}

std::uint32_t Nearest256(Rgb rgb) {
  const int r = NearestCubeLevel(rgb.r);
  const int g = NearestCubeLevel(rgb.g);
  const int b = NearestCubeLevel(rgb.b);
  const Rgb cube{kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
  // The grey ramp 232-255 runs 8, 18 .. 238.
  const int mean = (rgb.r + rgb.g + rgb.b) / 3;
  // Rounds (mean - 8) / 10 to the nearest step and clamps it to 0-23: a mean of 100 gives step 9,
  // level 98, index 241.
  const int grey_step = mean < 8 ? 0 : (mean - 8 + 5) / 10 > 23 ? 23 : (mean - 8 + 5) / 10;
  const auto grey_level = static_cast<std::uint8_t>(8 + 10 * grey_step);
  const Rgb grey{grey_level, grey_level, grey_level};
  // The grey wins only when it is strictly closer than the cube colour.
  if (DistanceSquared(rgb, grey) < DistanceSquared(rgb, cube)) {
    return static_cast<std::uint32_t>(232 + grey_step);
  }
  // Cube index: (255, 0, 0) gives levels 5, 0, 0 and index 16 + 180 = 196.
  return static_cast<std::uint32_t>(16 + 36 * r + 6 * g + b);
}

// The 16 ANSI colours as a terminal is meant to show them: the PC's default
// text colours, in ANSI order (red is bit 0 there, blue is on the PC).
const std::array<Rgb, pc::kTextColours>& AnsiColours() {
  static const std::array<Rgb, pc::kTextColours> colours = [] {
    const auto text = TextColours(pc::DefaultTextDac());
    std::array<Rgb, pc::kTextColours> ansi{};
    for (std::size_t i = 0; i < ansi.size(); ++i) {
      // Swaps bits 0 and 2 of the index and keeps bits 1 and 3: ANSI 1 takes PC colour 4, and ANSI
      // 3 takes PC 6.
      ansi[i] = text[(i & 0b1010) | (i & 1) << 2 | (i & 4) >> 2];
    }
    return ansi;
  }();
  return colours;
}

std::uint32_t Nearest16(Rgb rgb) {
  const auto& ansi = AnsiColours();
  std::uint32_t best = 0;
  for (std::uint32_t i = 1; i < ansi.size(); ++i) {
    if (DistanceSquared(rgb, ansi[i]) < DistanceSquared(rgb, ansi[best])) best = i;
  }
  return best;
}

}  // namespace

std::uint32_t TerminalColour(Rgb rgb, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kTrueColour:
      return static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 |
             rgb.b;
    case ColourDepth::k256:
      return Nearest256(rgb);
    case ColourDepth::k16:
      return Nearest16(rgb);
  }
  return 0;
}

void AppendSgrColour(std::string& out, bool background, std::uint32_t colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kTrueColour:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(colour >> 16 & 0xFF);
      out += ';';
      out += std::to_string(colour >> 8 & 0xFF);
      out += ';';
      out += std::to_string(colour & 0xFF);
      return;
    case ColourDepth::k256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(colour);
      return;
    case ColourDepth::k16:
      // Normal colours get 30-37 or 40-47, and bright ones 90-97 or 100-107, since 82 + 8 = 90;
      // colour 9 in front gives 91.
      out += std::to_string((colour < 8 ? (background ? 40 : 30) : (background ? 92 : 82)) +
                            static_cast<int>(colour));
      return;
  }
}

ColourDepth DetectColourDepth(const char* colorterm, const char* term) {
  const std::string_view ct = colorterm != nullptr ? colorterm : "";
  // COLORTERM must match exactly and is checked before TERM; a null pointer counts as empty.
  if (ct == "truecolor" || ct == "24bit") return ColourDepth::kTrueColour;
  const std::string_view t = term != nullptr ? term : "";
  if (t.find("256col") != std::string_view::npos || t.starts_with("xterm-kitty") ||
      t.starts_with("alacritty") || t.starts_with("foot") || t.starts_with("wezterm")) {
    return ColourDepth::k256;
  }
  return ColourDepth::k16;
}

}  // namespace host::terminal
