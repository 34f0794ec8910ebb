#include "kit/vga.h"

namespace kit {

void SetVideoMode(pc::Machine& pc, std::uint8_t mode) {
  pc.bios_video.SetMode(mode);
}

void SetCursorShape(pc::Machine& pc, std::uint16_t shape) {
  pc.bios_video.SetCursorShape(shape);
}

void SetDacEntry(pc::Machine& pc, std::uint8_t index, DacColour colour) {
  pc.Out(0x3C8, index);
  pc.Out(0x3C9, colour.red);
  pc.Out(0x3C9, colour.green);
  pc.Out(0x3C9, colour.blue);
}

DacColour GetDacEntry(pc::Machine& pc, std::uint8_t index) {
  pc.Out(0x3C7, index);
  DacColour colour;
  colour.red = pc.In(0x3C9);
  colour.green = pc.In(0x3C9);
  colour.blue = pc.In(0x3C9);
  return colour;
}

void ReadDac(pc::Machine& pc, Palette& palette) {
  for (std::size_t entry = 0; entry < pc::kDacEntries; ++entry) {
    const DacColour colour = GetDacEntry(pc, static_cast<std::uint8_t>(entry));
    palette[entry * 3] = colour.red;
    palette[entry * 3 + 1] = colour.green;
    palette[entry * 3 + 2] = colour.blue;
  }
}

void WriteDac(pc::Machine& pc, const Palette& palette) {
  for (std::size_t entry = 0; entry < pc::kDacEntries; ++entry) {
    SetDacEntry(pc, static_cast<std::uint8_t>(entry),
                {palette[entry * 3], palette[entry * 3 + 1], palette[entry * 3 + 2]});
  }
}

void SetDisplayStart(pc::Machine& pc, std::uint16_t cell) {
  pc.OutWord(0x3D4, static_cast<std::uint16_t>((cell & 0xFF00) | 0x0C));
  pc.OutWord(0x3D4, static_cast<std::uint16_t>((cell & 0x00FF) << 8 | 0x0D));
}

void WaitRetrace(pc::Machine& pc) {
  while ((pc.In(0x3DA) & 0x08) == 0) {
  }
  while ((pc.In(0x3DA) & 0x08) != 0) {
  }
}

}  // namespace kit
