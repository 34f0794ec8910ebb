/*
 * Builds the encoder for the chosen protocol and remembers the picture last sent (its fit, scaling
 * and masked colours) so that Draw can send nothing when the screen would look the same. Draw
 * rescales and re-prepares only when the source pixels or the fitted size change, and otherwise
 * only re-masks the colours. Forget and AppendRemove clear the drawn record so the next Draw sends
 * in full.
 */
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
  // A protocol outside the enum leaves no encoder, and every method below then sends nothing.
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
  // Taken before the record is changed: it says whether the new picture would land exactly where
  // the old one is.
  const bool placed_as_drawn =
      drawn_ && fit == drawn_fit_ && scale_to_cells == drawn_scale_to_cells_;
  if (state.shown != prepared_pixels_ || fit.width_px != prepared_width_ ||
      fit.height_px != prepared_height_) {
    // The indices on screen, to tell whether the new ones look any different.
    drawn_scaled_indices_.swap(scaled_);
    prepared_pixels_ = state.shown;
    prepared_width_ = fit.width_px;
    prepared_height_ = fit.height_px;
    ScaleIndices(state.shown, fit.width_px, fit.height_px, scaled_);
    used_.fill(false);
    // Counted after scaling, so an index that downscaling drops is treated as unused.
    for (const std::uint8_t index : scaled_) used_[index] = true;
    encoder_->Prepare(scaled_, fit.width_px, fit.height_px);
    // Masked before LooksDrawn, which compares through colours_.
    MaskColours(state.dac);
    // New pixels that look as the old did (all black, between a fade out and
    // a fade in) need not be sent.
    drawn_ = placed_as_drawn && LooksDrawn();
    // The new table becomes the reference, so a later colour-only change is judged against it.
    if (drawn_) drawn_colours_ = colours_;
  } else {
    MaskColours(state.dac);
  }
  if (placed_as_drawn && drawn_ && colours_ == drawn_colours_) return;
  // Cursor to the fit's first cell, row then column, both from 1.
  out += "\x1b[" + std::to_string(fit.top) + ";" + std::to_string(fit.left) + "H";
  image_.clear();
  encoder_->Encode(colours_, ImageCells{fit.columns, fit.rows, scale_to_cells}, image_);
  Wrap(image_, out);
  drawn_ = true;
  drawn_fit_ = fit;
  drawn_scale_to_cells_ = scale_to_cells;
  drawn_colours_ = colours_;
}

void ImageRenderer::MaskColours(const pc::Dac& dac) {
  // Only the entries the picture uses count: a fade scales all 256.
  for (std::size_t i = 0; i < used_.size(); ++i) {
    // Entry i occupies dac[3i] to dac[3i + 2]; an unused entry is forced to zero so a fade that
    // scales it cannot trigger a resend.
    for (std::size_t c = i * 3; c < i * 3 + 3; ++c) colours_[c] = used_[i] ? dac[c] : 0;
  }
}

bool ImageRenderer::LooksDrawn() const {
  if (drawn_scaled_indices_.size() != scaled_.size()) return false;
  for (std::size_t i = 0; i < scaled_.size(); ++i) {
    // Pixels are compared by resolved colour, so different indices with equal colours still count
    // as drawn.
    const std::size_t was = drawn_scaled_indices_[i] * std::size_t{3};
    const std::size_t is = scaled_[i] * std::size_t{3};
    if (drawn_colours_[was] != colours_[is] || drawn_colours_[was + 1] != colours_[is + 1] ||
        drawn_colours_[was + 2] != colours_[is + 2]) {
      return false;
    }
  }
  return true;
}

void ImageRenderer::Forget() {
  drawn_ = false;
  if (encoder_ != nullptr) encoder_->Forget();
}

void ImageRenderer::AppendRemove(std::string& out) {
  if (encoder_ == nullptr) return;
  // The record is cleared so the next Draw sends the picture again.
  drawn_ = false;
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
