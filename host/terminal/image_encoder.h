// A picture of palette indices into one graphics protocol's bytes. The
// indices do not change while the DAC fades, so the work that depends only on
// them is done once in Prepare; Encode redoes what depends on the colours.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/terminal/pixel_protocol.h"
#include "pc/video_adapter.h"

namespace host::terminal {

// The cells a picture covers; when its pixel size was a guess the terminal is
// asked to scale it to them (sixel cannot be).
struct ImageCells {
  int columns = 0;
  int rows = 0;
  bool scale_to_cells = false;
};

class ImageEncoder {
 public:
  virtual ~ImageEncoder() = default;
  // indices: width x height palette indices, row-major.
  virtual void Prepare(std::span<const std::uint8_t> indices, int width, int height) = 0;
  // Appends the bytes that draw the prepared picture through dac with its
  // top-left corner at the cursor. Entries of dac the picture does not use
  // are zero.
  virtual void Encode(const pc::Dac& dac, const ImageCells& cells, std::string& out) = 0;
  // Appends the bytes that take the picture away where text drawn over it
  // does not; nothing for most protocols.
  virtual void AppendRemove(std::string& out) { (void)out; }
  // The screen under the picture was cleared: whatever the terminal kept of
  // it is not counted on again.
  virtual void Forget() {}
};

// The encoder of a protocol that draws pixels.
std::unique_ptr<ImageEncoder> MakeImageEncoder(PixelProtocol protocol);

}  // namespace host::terminal
