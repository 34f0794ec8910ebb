#include "host/terminal/sixel_encoder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <numeric>

namespace host::terminal {

namespace {

constexpr int kBandRows = 6;

// Sixel text appended to a string through a buffer: a picture is tens of
// thousands of runs of a few characters each.
class SixelText {
 public:
  explicit SixelText(std::string& out) : out_(out) {}
  SixelText(const SixelText&) = delete;
  SixelText& operator=(const SixelText&) = delete;
  ~SixelText() { Flush(); }

  void Char(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }
  void Number(int n) {
    if (used_ + kLongestNumber > buffer_.size()) Flush();
    const auto room = std::span(buffer_).subspan(used_);
    used_ = static_cast<std::size_t>(std::to_chars(room.data(), room.data() + room.size(), n).ptr -
                                     buffer_.data());
  }
  // A run this long or longer is sent as "!count" and the character.
  void Run(char c, int count) {
    if (count >= kShortestRun) {
      Char('!');
      Number(count);
      Char(c);
    } else {
      for (int i = 0; i < count; ++i) Char(c);
    }
  }

 private:
  static constexpr int kShortestRun = 4;
  static constexpr std::size_t kLongestNumber = 11;

  void Flush() {
    out_.append(buffer_.data(), used_);
    used_ = 0;
  }

  std::string& out_;
  std::array<char, 4096> buffer_{};
  std::size_t used_ = 0;
};

// Where the run of equal columns from x ends (one past it), by last.
int RunEnd(std::span<const std::uint8_t> bits, int x, int last) {
  const std::uint8_t v = bits[static_cast<std::size_t>(x)];
  // Dim levels draw long runs: eight columns at a time while they last, the
  // first that differs found from the bits that differ.
  const std::uint64_t eight = v * std::uint64_t{0x0101010101010101};
  int end = x + 1;
  while (end + 8 <= last + 1) {
    std::uint64_t next = 0;
    std::memcpy(&next, bits.data() + end, sizeof next);
    if (next != eight) {
      if constexpr (std::endian::native == std::endian::little) {
        return end + std::countr_zero(next ^ eight) / 8;
      }
      break;
    }
    end += 8;
  }
  while (end <= last && bits[static_cast<std::size_t>(end)] == v) ++end;
  return end;
}

// One register's row of a band: six-bit columns as characters from '?', runs
// shortened, nothing after its last non-empty column.
void AppendColumns(SixelText& out, std::span<const std::uint8_t> bits, int first, int last) {
  if (first > 0) out.Run('?', first);
  for (int x = first; x <= last;) {
    const int end = RunEnd(bits, x, last);
    out.Run(static_cast<char>('?' + bits[static_cast<std::size_t>(x)]), end - x);
    x = end;
  }
}

// Sets the bits of mask (the same in each of its bytes) in every column.
void OrColumns(std::span<std::uint8_t> columns, std::uint64_t mask) {
  std::size_t x = 0;
  for (; x + 8 <= columns.size(); x += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, columns.data() + x, sizeof eight);
    eight |= mask;
    std::memcpy(columns.data() + x, &eight, sizeof eight);
  }
  for (; x < columns.size(); ++x) columns[x] |= static_cast<std::uint8_t>(mask);
}

// A DAC entry's colour as one number, for finding entries alike.
std::uint32_t ColourKey(const pc::Dac& dac, std::size_t index) {
  return std::uint32_t{dac[index * 3]} << 12 | std::uint32_t{dac[index * 3 + 1]} << 6 |
         std::uint32_t{dac[index * 3 + 2]};
}

}  // namespace

void SixelEncoder::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  width_ = width;
  height_ = height;
  used_.fill(false);
  for (const std::uint8_t c : indices) used_[c] = true;
  // Each row as runs of one index; a row like the one above it (an enlarged
  // picture repeats its rows) shares that row's runs.
  runs_.clear();
  row_runs_.clear();
  const auto w = static_cast<std::size_t>(width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const auto row = indices.subspan(y * w, w);
    if (y > 0 && std::ranges::equal(row, indices.subspan((y - 1) * w, w))) {
      row_runs_.push_back(row_runs_.back());
      continue;
    }
    const std::size_t first = runs_.size();
    for (std::size_t x = 0; x < w;) {
      std::size_t end = x + 1;
      while (end < w && row[end] == row[x]) ++end;
      runs_.push_back(Run{static_cast<int>(end), row[x]});
      x = end;
    }
    row_runs_.push_back({first, runs_.size() - first});
  }
  // Every index in its own register to begin with.
  Registers identity{};
  std::iota(identity.begin(), identity.end(), 0);
  slot_.fill(-1);
  const auto bands = static_cast<std::size_t>((height + kBandRows - 1) / kBandRows);
  band_text_.resize(bands);
  band_indices_.clear();
  band_indices_at_.clear();
  for (std::size_t b = 0; b < bands; ++b) {
    band_indices_at_.push_back(band_indices_.size());
    band_text_[b].clear();
    AppendBand(static_cast<int>(b) * kBandRows, identity, band_text_[b]);
    band_indices_.insert(band_indices_.end(), band_registers_.begin(), band_registers_.end());
  }
  band_indices_at_.push_back(band_indices_.size());
  band_text_registers_ = band_indices_;
}

void SixelEncoder::AppendBand(int top, const Registers& register_of, std::string& out) {
  const auto w = static_cast<std::size_t>(width_);
  if (columns_.size() < w * pc::kDacEntries) columns_.resize(w * pc::kDacEntries, 0);
  const int band_rows = std::min(kBandRows, height_ - top);
  band_registers_.clear();
  for (int r = 0; r < band_rows; ++r) {
    const RowRuns row = row_runs_[static_cast<std::size_t>(top + r)];
    // Rows of the band alike are drawn together.
    std::uint64_t mask = std::uint64_t{1} << r;
    while (r + 1 < band_rows && row_runs_[static_cast<std::size_t>(top + r + 1)] == row) {
      mask |= std::uint64_t{1} << ++r;
    }
    mask *= 0x0101010101010101;  // in every byte
    const auto runs = std::span(runs_).subspan(row.first, row.count);
    // The row's runs, joined where their indices share a register.
    int x = 0;
    for (std::size_t i = 0; i < runs.size();) {
      const std::uint8_t reg = register_of[runs[i].index];
      int end = runs[i].end;
      for (++i; i < runs.size() && register_of[runs[i].index] == reg; ++i) end = runs[i].end;
      int& slot = slot_[reg];
      if (slot < 0) {
        slot = static_cast<int>(band_registers_.size());
        band_registers_.push_back(reg);
        first_column_[static_cast<std::size_t>(slot)] = x;
        last_column_[static_cast<std::size_t>(slot)] = end - 1;
      }
      const auto s = static_cast<std::size_t>(slot);
      OrColumns(std::span(columns_).subspan(s * w + static_cast<std::size_t>(x),
                                            static_cast<std::size_t>(end - x)),
                mask);
      first_column_[s] = std::min(first_column_[s], x);
      last_column_[s] = std::max(last_column_[s], end - 1);
      x = end;
    }
  }
  // Registers in increasing order, each drawn from the band's left edge ('$').
  std::ranges::sort(band_registers_);
  SixelText text(out);
  for (std::size_t i = 0; i < band_registers_.size(); ++i) {
    const std::uint8_t reg = band_registers_[i];
    const auto s = static_cast<std::size_t>(slot_[reg]);
    const auto bits = std::span(columns_).subspan(s * w, w);
    if (i > 0) text.Char('$');
    text.Char('#');
    text.Number(reg);
    AppendColumns(text, bits, first_column_[s], last_column_[s]);
    // Empty again for the next band.
    std::fill(bits.begin() + first_column_[s], bits.begin() + last_column_[s] + 1, 0);
    slot_[reg] = -1;
    drawn_[reg] = true;
  }
}

void SixelEncoder::ClassifyColours(const pc::Dac& dac, Registers& class_of) const {
  // The used indices ordered by colour, then by index: each run of one colour
  // starts with its lowest index.
  std::array<std::uint32_t, pc::kDacEntries> keyed{};
  std::size_t count = 0;
  for (std::size_t c = 0; c < keyed.size(); ++c) {
    if (used_[c]) keyed[count++] = ColourKey(dac, c) << 8 | static_cast<std::uint32_t>(c);
  }
  std::sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint8_t>(keyed[i] & 0xFF);
    const bool same = i > 0 && keyed[i] >> 8 == keyed[i - 1] >> 8;
    class_of[c] = same ? class_of[keyed[i - 1] & 0xFF] : c;
  }
}

void SixelEncoder::Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) {
  (void)cells;
  Registers class_of{};
  ClassifyColours(dac, class_of);
  drawn_.fill(false);
  // Per band: each index in the register of the lowest index of its colour
  // there. A band drawn so last time is sent as it was.
  Registers register_of{};
  std::array<std::size_t, pc::kDacEntries> class_seen_in{};
  Registers class_register{};
  for (std::size_t b = 0; b < band_text_.size(); ++b) {
    const std::size_t at = band_indices_at_[b];
    const std::size_t count = band_indices_at_[b + 1] - at;
    const auto indices = std::span(band_indices_).subspan(at, count);
    const auto registers = std::span(band_text_registers_).subspan(at, count);
    bool same = true;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t cls = class_of[indices[i]];
      if (class_seen_in[cls] != b + 1) {
        class_seen_in[cls] = b + 1;
        class_register[cls] = indices[i];
      }
      register_of[indices[i]] = class_register[cls];
      same = same && registers[i] == class_register[cls];
    }
    if (same) {
      for (const std::uint8_t reg : registers) drawn_[reg] = true;
      continue;
    }
    band_text_[b].clear();
    AppendBand(static_cast<int>(b) * kBandRows, register_of, band_text_[b]);
    for (std::size_t i = 0; i < count; ++i) registers[i] = register_of[indices[i]];
  }
  // Aspect 1:1 (7), pixels not drawn keep what is under them (1); then the
  // raster attributes: 1:1 again and the size.
  out += "\x1bP7;1;0q\"1;1;";
  out += std::to_string(width_);
  out += ';';
  out += std::to_string(height_);
  for (int c = 0; c < pc::kDacEntries; ++c) {
    if (!drawn_[static_cast<std::size_t>(c)]) continue;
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
  for (std::size_t b = 0; b < band_text_.size(); ++b) {
    if (b > 0) out += '-';
    out += band_text_[b];
  }
  out += "\x1b\\";
}

}  // namespace host::terminal
