/*
 * Builds an iTerm2 OSC 1337 inline file sequence around the prepared PNG and ends it with BEL. The
 * box is given in cells when the picture is scaled to them, else in the picture's own pixels.
 */
#include "host/terminal/iterm_encoder.h"

namespace host::terminal {

void ItermEncoder::Prepare(std::span<const std::uint8_t> indices, int width, int height) {
  width_ = width;
  height_ = height;
  png_.Prepare(indices, width, height);
}

void ItermEncoder::Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) {
  // size is the PNG's byte length before base64, the same for every palette.
  out += "\x1b]1337;File=inline=1;size=" + std::to_string(png_.Size());
  if (cells.scale_to_cells) {
    out += ";width=" + std::to_string(cells.columns) + ";height=" + std::to_string(cells.rows);
  } else {
    out += ";width=" + std::to_string(width_) + "px;height=" + std::to_string(height_) + "px";
  }
  out += ";preserveAspectRatio=0;doNotMoveCursor=1:";
  png_.AppendBase64(dac, out);
  out += '\a';
}

}  // namespace host::terminal
