// Mode 13h as a picture of real pixels: the protocol's bytes placed at the
// fitted cells, the pixels scaled once per picture and size, nothing sent
// while the picture looks as it did, and inside tmux each sequence wrapped
// to pass through to the terminal outside.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/image_encoder.h"
#include "host/terminal/image_fit.h"
#include "host/video_state.h"

namespace host::terminal {

class ImageRenderer {
 public:
  // protocol draws pixels; tmux_passthrough wraps what it sends.
  ImageRenderer(PixelProtocol protocol, bool tmux_passthrough);

  PixelProtocol Protocol() const { return protocol_; }
  // Whether the picture must keep off the terminal's last row: a sixel image
  // reaching it scrolls the screen, and so does an iTerm2 image in versions
  // that move the cursor below it. Kitty is told to leave the cursor alone.
  bool SparesLastRow() const { return protocol_ != PixelProtocol::kKitty; }

  // Appends the cursor move to the fit's first cell and the picture of
  // state's pixels through its DAC; scale_to_cells when the cell size was a
  // guess. Only the colours are worked again while the pixels and size stay,
  // and nothing is appended while the picture looks as the one drawn last,
  // in the same place, pixel for pixel (a fade's black levels are one).
  void Draw(const VideoState& state, const ImageFit& fit, bool scale_to_cells, std::string& out);
  // The screen under the picture was cleared: the next Draw draws it whatever
  // it looks like.
  void Forget();
  // Appends what takes the picture off the screen beyond clearing it.
  void AppendRemove(std::string& out);

 private:
  void Wrap(const std::string& bytes, std::string& out) const;
  // colours_ from dac: the entries scaled_ uses, the others zero.
  void MaskColours(const pc::Dac& dac);
  // Whether scaled_ through colours_ is the picture drawn, pixel for pixel.
  bool LooksDrawn() const;

  PixelProtocol protocol_;
  bool tmux_passthrough_;
  std::unique_ptr<ImageEncoder> encoder_;
  std::vector<std::uint8_t> prepared_pixels_;
  int prepared_width_ = 0;
  int prepared_height_ = 0;
  std::vector<std::uint8_t> scaled_;
  std::array<bool, pc::kDacEntries> used_{};  // the indices scaled_ holds
  pc::Dac colours_{};                         // the DAC with unused entries zero
  // What the picture on screen was drawn with, when one is.
  bool drawn_ = false;
  ImageFit drawn_fit_;
  bool drawn_scale_to_cells_ = false;
  pc::Dac drawn_colours_{};
  std::vector<std::uint8_t> drawn_scaled_indices_;  // reused
  std::string image_;                               // one frame's protocol bytes, reused
};

}  // namespace host::terminal
