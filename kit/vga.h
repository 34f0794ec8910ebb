// The display adapter as both programs drive it: BIOS mode and cursor calls,
// the DAC, the CRTC start address, the retrace wait and the two frame buffers.
#pragma once

#include <cstdint>
#include <span>

#include "kit/types.h"
#include "pc/machine.h"

namespace kit {

// One DAC entry's red, green and blue, 6 bits each.
struct DacColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// int 10h fn 00h: 03h text, 13h 320x200x256; clears memory, loads default colours.
void SetVideoMode(pc::Machine& machine, std::uint8_t mode);
// int 10h fn 01h: high byte start line (bit 5 hides), low byte end line.
void SetCursorShape(pc::Machine& machine, std::uint16_t shape);
void SetDacEntry(pc::Machine& machine, std::uint8_t index, DacColour colour);
DacColour GetDacEntry(pc::Machine& machine, std::uint8_t index);
// The whole colour table, entries 0-255 in ascending order, one entry at a
// time through GetDacEntry / SetDacEntry; entry i is palette bytes 3i to 3i + 2.
void ReadDac(pc::Machine& machine, Palette& palette);
void WriteDac(pc::Machine& machine, const Palette& palette);
// CRTC registers 0Ch/0Dh by word writes to 3D4h; counts character cells in text mode.
void SetDisplayStart(pc::Machine& machine, std::uint16_t cell);
// Returns as a vertical retrace ends: once per displayed frame.
void WaitRetrace(pc::Machine& machine);

inline std::span<std::uint8_t, pc::kTextMemoryBytes> TextMemory(pc::Machine& machine) {
  return machine.video.TextMemory();
}
inline std::span<std::uint8_t, pc::kPixelMemoryBytes> PixelMemory(pc::Machine& machine) {
  return machine.video.PixelMemory();
}

}  // namespace kit
