#include "host/web/canvas.h"

#include "host/web/page.h"

namespace host::web {

void Canvas::Show(const VideoState& state) {
  if (has_shown_ && SameFrame(state, shown_)) return;
  Rasterise(state, rgb_);
  rgba_.resize(rgb_.rgb.size() / 3 * 4);
  for (std::size_t from = 0, to = 0; from < rgb_.rgb.size(); from += 3, to += 4) {
    rgba_[to] = rgb_.rgb[from];
    rgba_[to + 1] = rgb_.rgb[from + 1];
    rgba_[to + 2] = rgb_.rgb[from + 2];
    rgba_[to + 3] = 0xFF;
  }
  page::ShowPicture(rgba_, rgb_.width, rgb_.height);
  shown_ = state;
  has_shown_ = true;
}

}  // namespace host::web
