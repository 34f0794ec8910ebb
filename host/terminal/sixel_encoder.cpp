#include "host/terminal/sixel_encoder.h"

#include <algorithm>

namespace host::terminal {

namespace {

// A run this long or longer is sent as "!count" and the character.
constexpr int kShortestRun = 4;

void AppendRun(std::string& out, char c, int count) {
  if (count >= kShortestRun) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

// One colour's row of a band: six-bit columns as characters from '?', runs
// shortened, the empty columns at its end left out.
void AppendColumns(std::string& out, const std::vector<std::uint8_t>& bits, int width) {
  int end = width;
  while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
  int x = 0;
  while (x < end) {
    const std::uint8_t v = bits[static_cast<std::size_t>(x)];
    int run = 1;
    while (x + run < end && bits[static_cast<std::size_t>(x + run)] == v) ++run;
    AppendRun(out, static_cast<char>('?' + v), run);
    x += run;
  }
}

}  // namespace

void SixelEncoder::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  width_ = width;
  height_ = height;
  used_.fill(false);
  bands_.clear();
  // Which slot of columns_ holds each colour in the band at hand.
  std::array<int, pc::kDacEntries> slot{};
  std::vector<std::uint8_t> colours;
  const auto w = static_cast<std::size_t>(width);
  for (int top = 0; top < height; top += 6) {
    slot.fill(-1);
    colours.clear();
    const int band_rows = std::min(6, height - top);
    for (int r = 0; r < band_rows; ++r) {
      const std::uint8_t* row = indices.data() + static_cast<std::size_t>(top + r) * w;
      for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t c = row[x];
        if (slot[c] < 0) {
          slot[c] = static_cast<int>(colours.size());
          if (columns_.size() <= colours.size()) columns_.emplace_back();
          columns_[colours.size()].assign(w, 0);
          colours.push_back(c);
          used_[c] = true;
        }
        columns_[static_cast<std::size_t>(slot[c])][x] |= static_cast<std::uint8_t>(1U << r);
      }
    }
    // Colours in index order, each drawn from the band's left edge ('$').
    std::ranges::sort(colours);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (i > 0) bands_ += '$';
      bands_ += '#';
      bands_ += std::to_string(colours[i]);
      AppendColumns(bands_, columns_[static_cast<std::size_t>(slot[colours[i]])], width);
    }
    if (top + 6 < height) bands_ += '-';
  }
}

void SixelEncoder::Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) {
  (void)cells;
  // Aspect 1:1 (7), pixels not drawn keep what is under them (1); then the
  // raster attributes: 1:1 again and the size.
  out += "\x1bP7;1;0q\"1;1;";
  out += std::to_string(width_);
  out += ';';
  out += std::to_string(height_);
  for (int c = 0; c < pc::kDacEntries; ++c) {
    if (!used_[static_cast<std::size_t>(c)]) continue;
    const auto entry = static_cast<std::size_t>(c) * 3;
    out += '#';
    out += std::to_string(c);
    out += ";2;";
    out += std::to_string(SixelPercent(dac[entry]));
    out += ';';
    out += std::to_string(SixelPercent(dac[entry + 1]));
    out += ';';
    out += std::to_string(SixelPercent(dac[entry + 2]));
  }
  out += bands_;
  out += "\x1b\\";
}

}  // namespace host::terminal
