#include "host/web/canvas.h"

#include "host/web/page.h"

namespace host::web {

void Canvas::Show(const VideoState& state) {
  if (has_shown_ && SameFrame(state, shown_)) return;
  Rasterise(state, rgb_);
  // A dot a word (WebAssembly is little-endian: red in the lowest byte).
  const std::size_t dots = rgb_.rgb.size() / 3;
  rgba_.resize(dots);
  const std::uint8_t* rgb = rgb_.rgb.data();
  for (std::size_t dot = 0; dot < dots; ++dot, rgb += 3) {
    rgba_[dot] = 0xFF000000u | std::uint32_t{rgb[2]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[0];
  }
  page::ShowPicture(rgba_, rgb_.width, rgb_.height);
  shown_ = state;
  has_shown_ = true;
}

}  // namespace host::web
