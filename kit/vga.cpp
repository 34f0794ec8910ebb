/*
 * Drives the display adapter for the programs through the machine, using BIOS calls for the mode
 * and the cursor shape and port I/O for the rest. The DAC is set and read one entry at a time at
 * its index ports, with red, green and blue following on 3C9h. ReadDac and WriteDac repeat this
 * over all entries.
 */
#include "kit/vga.h"

namespace kit {

void SetVideoMode(pc::Machine& machine, std::uint8_t mode) {
  machine.bios_video.SetMode(mode);
}

void SetCursorShape(pc::Machine& machine, std::uint16_t shape) {
  machine.bios_video.SetCursorShape(shape);
}

void SetDacEntry(pc::Machine& machine, std::uint8_t index, DacColour colour) {
  // Index to 3C8h, then the three components to 3C9h in red, green, blue order.
  machine.Out(0x3C8, index);
  machine.Out(0x3C9, colour.red);
  machine.Out(0x3C9, colour.green);
  machine.Out(0x3C9, colour.blue);
}

DacColour GetDacEntry(pc::Machine& machine, std::uint8_t index) {
  // Reading takes its index at 3C7h instead.
  machine.Out(0x3C7, index);
  DacColour colour;
  colour.red = machine.In(0x3C9);
  colour.green = machine.In(0x3C9);
  colour.blue = machine.In(0x3C9);
  return colour;
}

void ReadDac(pc::Machine& machine, Palette& palette) {
  for (std::size_t entry = 0; entry < pc::kDacEntries; ++entry) {
    const DacColour colour = GetDacEntry(machine, static_cast<std::uint8_t>(entry));
    palette[entry * 3] = colour.red;
    palette[entry * 3 + 1] = colour.green;
    palette[entry * 3 + 2] = colour.blue;
  }
}

void WriteDac(pc::Machine& machine, const Palette& palette) {
  for (std::size_t entry = 0; entry < pc::kDacEntries; ++entry) {
    SetDacEntry(machine, static_cast<std::uint8_t>(entry),
                {palette[entry * 3], palette[entry * 3 + 1], palette[entry * 3 + 2]});
  }
}

void SetDisplayStart(pc::Machine& machine, std::uint16_t cell) {
  // Each word puts the register number in the low byte and its value in the high byte: cell 1234h
  // sends 120Ch and then 340Dh.
  machine.OutWord(0x3D4, static_cast<std::uint16_t>((cell & 0xFF00) | 0x0C));
  machine.OutWord(0x3D4, static_cast<std::uint16_t>((cell & 0x00FF) << 8 | 0x0D));
}

void WaitRetrace(pc::Machine& machine) {
  // Bit 3 of 3DAh is set during vertical retrace. Waiting first for it to start means a call made
  // mid-retrace waits for the next one.
  while ((machine.In(0x3DA) & 0x08) == 0) {
  }
  while ((machine.In(0x3DA) & 0x08) != 0) {
  }
}

}  // namespace kit
