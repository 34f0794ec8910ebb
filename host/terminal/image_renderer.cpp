#include "host/terminal/image_renderer.h"

#include "host/terminal/iterm_encoder.h"
#include "host/terminal/kitty_encoder.h"
#include "host/terminal/sixel_encoder.h"

namespace host::terminal {

std::unique_ptr<ImageEncoder> MakeImageEncoder(PixelProtocol protocol) {
  switch (protocol) {
    case PixelProtocol::kSixel:
      return std::make_unique<SixelEncoder>();
    case PixelProtocol::kKitty:
      return std::make_unique<KittyEncoder>();
    case PixelProtocol::kIterm2:
      return std::make_unique<ItermEncoder>();
  }
  return nullptr;
}

ImageRenderer::ImageRenderer(PixelProtocol protocol, bool tmux_passthrough)
    : protocol_(protocol),
      tmux_passthrough_(tmux_passthrough),
      encoder_(MakeImageEncoder(protocol)) {}

void ImageRenderer::Draw(const VideoState& state, const ImageFit& fit, bool scale_to_cells,
                         std::string& out) {
  if (encoder_ == nullptr || fit.width_px < 1 || state.shown.size() < pc::kPixelMemoryBytes) {
    return;
  }
  if (state.shown != prepared_pixels_ || fit.width_px != prepared_width_ ||
      fit.height_px != prepared_height_) {
    prepared_pixels_ = state.shown;
    prepared_width_ = fit.width_px;
    prepared_height_ = fit.height_px;
    ScaleIndices(state.shown, fit.width_px, fit.height_px, scaled_);
    encoder_->Prepare(scaled_, fit.width_px, fit.height_px);
  }
  out += "\x1b[" + std::to_string(fit.top) + ";" + std::to_string(fit.left) + "H";
  image_.clear();
  encoder_->Encode(state.dac, ImageCells{fit.columns, fit.rows, scale_to_cells}, image_);
  Wrap(image_, out);
}

void ImageRenderer::AppendRemove(std::string& out) const {
  if (encoder_ == nullptr) return;
  std::string remove;
  encoder_->AppendRemove(remove);
  Wrap(remove, out);
}

void ImageRenderer::Wrap(const std::string& bytes, std::string& out) const {
  if (!tmux_passthrough_ || bytes.empty()) {
    out += bytes;
    return;
  }
  // tmux passes a DCS "tmux;" string's contents on, with each Escape doubled.
  out += "\x1bPtmux;";
  for (const char c : bytes) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  out += "\x1b\\";
}

}  // namespace host::terminal
