#include "pc/video_adapter.h"

#include <algorithm>

namespace pc {

std::uint8_t VideoAdapter::In(std::uint16_t port) {
  switch (port) {
    case 0x3C7:
      return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8:
      return dac_write_index_;
    case 0x3C9: {
      const std::uint8_t value = dac_.at(dac_read_index_ * 3u + dac_component_);
      if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_read_index_;
      }
      return value;
    }
    case 0x3D4:
      return crtc_index_;
    case 0x3D5:
      return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    case 0x3DA: {
      // Polled in busy loops: charge the bus access, then read the status the
      // frame clock gives at this moment.
      clock_.Advance(kPollCost);
      return InRetrace(clock_.Now()) ? 0x09 : 0x00;
    }
    default:
      return 0xFF;
  }
}

void VideoAdapter::Out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C7:
      dac_read_index_ = value;
      dac_write_index_ = static_cast<std::uint8_t>(value + 1);
      dac_component_ = 0;
      dac_reading_ = true;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_component_ = 0;
      dac_reading_ = false;
      break;
    case 0x3C9:
      // The DAC keeps 6 bits a component; after blue the index moves on.
      dac_.at(dac_write_index_ * 3u + dac_component_) = value & 0x3F;
      if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_write_index_;
      }
      break;
    case 0x3D4:
      crtc_index_ = value;
      break;
    case 0x3D5:
      if (crtc_index_ < crtc_.size()) crtc_[crtc_index_] = value;
      break;
    default:
      break;
  }
}

void VideoAdapter::OutWord(std::uint16_t port, std::uint16_t value) {
  Out(port, static_cast<std::uint8_t>(value & 0xFF));
  Out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

bool VideoAdapter::CursorVisible() const {
  // Bit 5 of the start line disables the cursor; so does a start below the end.
  const std::uint8_t start = crtc_[0x0A];
  const std::uint8_t end = crtc_[0x0B] & 0x1F;
  return (start & 0x20) == 0 && (start & 0x1F) <= end;
}

void VideoAdapter::SetMode(VideoMode mode) {
  mode_ = mode;
  if (mode == VideoMode::kText80x25) {
    for (std::size_t i = 0; i < text_memory_.size(); i += 2) {
      text_memory_[i] = 0x20;
      text_memory_[i + 1] = 0x07;
    }
    dac_ = DefaultTextDac();
  } else {
    std::fill(pixel_memory_.begin(), pixel_memory_.end(), std::uint8_t{0});
    dac_ = DefaultGraphicsDac();
  }
  crtc_[0x0A] = 0x06;
  crtc_[0x0B] = 0x07;
  crtc_[0x0C] = crtc_[0x0D] = 0;
  crtc_[0x0E] = crtc_[0x0F] = 0;
  latched_start_ = 0;
  dac_read_index_ = dac_write_index_ = dac_component_ = 0;
  dac_reading_ = false;
}

namespace {

void SetEntry(Dac& dac, std::size_t index, int red, int green, int blue) {
  dac[index * 3] = static_cast<std::uint8_t>(red);
  dac[index * 3 + 1] = static_cast<std::uint8_t>(green);
  dac[index * 3 + 2] = static_cast<std::uint8_t>(blue);
}

}  // namespace

Dac DefaultTextDac() {
  // Entries 0-63 hold the EGA's 64 colours, bits 2-0 the strong (2/3) red,
  // green, blue and bits 5-3 the weak (1/3) ones; the rest are black.
  Dac dac{};
  for (int i = 0; i < 64; ++i) {
    SetEntry(dac, static_cast<std::size_t>(i), 42 * (i >> 2 & 1) + 21 * (i >> 5 & 1),
             42 * (i >> 1 & 1) + 21 * (i >> 4 & 1), 42 * (i & 1) + 21 * (i >> 3 & 1));
  }
  return dac;
}

Dac DefaultGraphicsDac() {
  Dac dac{};
  const Dac text = DefaultTextDac();
  for (std::uint8_t c = 0; c < 16; ++c) {
    const std::size_t from = TextColourDacIndex(c) * 3u;
    SetEntry(dac, c, text[from], text[from + 1], text[from + 2]);
  }
  constexpr std::array<int, 16> kGrey{0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < 16; ++i) SetEntry(dac, 16 + i, kGrey[i], kGrey[i], kGrey[i]);
  // Nine rings of 24 hues: three intensities, each at three saturations. Each
  // ring walks blue, magenta, red, yellow, green, cyan with five levels a side.
  constexpr std::array<std::array<int, 5>, 9> kLevels{{{0, 16, 31, 47, 63},
                                                       {31, 39, 47, 55, 63},
                                                       {45, 49, 54, 58, 63},
                                                       {0, 7, 14, 21, 28},
                                                       {14, 17, 21, 24, 28},
                                                       {20, 22, 24, 26, 28},
                                                       {0, 4, 8, 12, 16},
                                                       {8, 10, 12, 14, 16},
                                                       {11, 12, 13, 15, 16}}};
  std::size_t index = 32;
  for (const auto& l : kLevels) {
    for (int side = 0; side < 6; ++side) {
      for (int step = 0; step < 4; ++step) {
        const int up = l[static_cast<std::size_t>(step)];
        const int down = l[static_cast<std::size_t>(4 - step)];
        const int lo = l[0];
        const int hi = l[4];
        switch (side) {
          case 0:
            SetEntry(dac, index, up, lo, hi);
            break;  // blue -> magenta
          case 1:
            SetEntry(dac, index, hi, lo, down);
            break;  // magenta -> red
          case 2:
            SetEntry(dac, index, hi, up, lo);
            break;  // red -> yellow
          case 3:
            SetEntry(dac, index, down, hi, lo);
            break;  // yellow -> green
          case 4:
            SetEntry(dac, index, lo, hi, up);
            break;  // green -> cyan
          default:
            SetEntry(dac, index, lo, down, hi);
            break;  // cyan -> blue
        }
        ++index;
      }
    }
  }
  return dac;
}

}  // namespace pc
