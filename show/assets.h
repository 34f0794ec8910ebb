// What the show carries inside itself: the picture, its colours and the end
// screen. All three are made at build time from sources kept with the program.
#pragma once

#include <array>
#include <cstdint>

#include "kit/types.h"
#include "pc/video_adapter.h"

namespace show {

// 320 x 200 palette indices in the frame buffer's layout: copied there unchanged.
extern const std::array<std::uint8_t, pc::kPixelMemoryBytes> Picture;
// Entry 0 black; every component 0-61.
extern const kit::Palette PicturePalette;

}  // namespace show
