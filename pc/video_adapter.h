// The VGA adapter as the programs drive it: memory, DAC, CRTC and status port.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/clock.h"

namespace pc {

// Mode 03h shows 80 x 25 cells in 16 colours; mode 13h 320 x 200 pixels in 256.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColours = 16;
inline constexpr int kPixelWidth = 320;
inline constexpr int kPixelHeight = 200;
inline constexpr int kDacEntries = 256;

inline constexpr std::size_t kTextMemoryBytes = 32 * 1024;                    // B800:0000
inline constexpr std::size_t kPixelMemoryBytes = kPixelWidth * kPixelHeight;  // A000:0000
inline constexpr std::size_t kDacBytes = kDacEntries * 3;
inline constexpr int kTextCells = kTextColumns * kTextRows;  // 2000
inline constexpr std::size_t kTextRowBytes = kTextColumns * 2;
inline constexpr std::size_t kTextPageBytes = kTextRowBytes * kTextRows;  // 4000

// A cursor shape whose start line has bit 5 set is not shown.
inline constexpr std::uint16_t kHiddenCursorShape = 0x2607;

// The attribute controller blinks characters whose bit 7 is set at 16 frames
// shown, 16 hidden; the CRTC blinks the cursor at 8 and 8.
inline constexpr std::int64_t kBlinkPhaseFrames = 16;
inline constexpr std::int64_t kCursorPhaseFrames = 8;
constexpr bool BlinkShownAt(std::int64_t frame) {
  return frame / kBlinkPhaseFrames % 2 == 0;
}
constexpr bool CursorShownAt(std::int64_t frame) {
  return frame / kCursorPhaseFrames % 2 == 0;
}

// A 6-bit DAC component as the 8 bits a screen shows, rounded: 0 -> 0, 63 -> 255.
constexpr std::uint8_t DacTo8Bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

using Dac = std::array<std::uint8_t, kDacBytes>;

enum class VideoMode : std::uint8_t { kText80x25 = 0x03, kGraphics320x200 = 0x13 };

// Ports:
//   3C7h w  DAC read index (also sets the write index to index + 1); r  DAC state (3 = reading)
//   3C8h w  DAC write index;                                          r  write index
//   3C9h rw DAC data: red, green, blue of the indexed entry, then the index moves on
//   3D4h w  CRTC index; a word write puts the high byte into the indexed register
//   3D5h rw CRTC data: 0Ah/0Bh cursor shape, 0Ch/0Dh start address, 0Eh/0Fh cursor location
//   3DAh r  input status 1: bit 3 set during vertical retrace, bit 0 while not displaying
class VideoAdapter {
 public:
  explicit VideoAdapter(Clock& clock) : clock_(clock) {}

  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);
  // A 16-bit OUT: low byte to the port, high byte to the next one.
  void OutWord(std::uint16_t port, std::uint16_t value);

  std::span<std::uint8_t, kTextMemoryBytes> TextMemory() { return text_memory_; }
  std::span<const std::uint8_t, kTextMemoryBytes> TextMemory() const { return text_memory_; }
  std::span<std::uint8_t, kPixelMemoryBytes> PixelMemory() { return pixel_memory_; }
  std::span<const std::uint8_t, kPixelMemoryBytes> PixelMemory() const { return pixel_memory_; }
  const Dac& DacEntries() const { return dac_; }

  VideoMode Mode() const { return mode_; }
  std::uint8_t CrtcRegister(std::uint8_t index) const { return crtc_.at(index); }
  std::uint16_t DisplayStart() const { return CrtcWord(0x0C); }
  // The start address the display scans from: latched as vertical retrace begins.
  std::uint16_t LatchedDisplayStart() const { return latched_start_; }
  std::uint16_t CursorLocation() const { return CrtcWord(0x0E); }
  std::uint16_t CursorShape() const { return CrtcWord(0x0A); }
  bool CursorVisible() const;

  // Mode set as the BIOS does it: clear the mode's memory, load its colours,
  // reset the CRTC start and cursor.
  void SetMode(VideoMode mode);
  // Called at each frame edge, where the retrace begins.
  void LatchFrame() { latched_start_ = DisplayStart(); }

 private:
  std::uint16_t CrtcWord(std::uint8_t high_index) const {
    return static_cast<std::uint16_t>(crtc_.at(high_index) << 8 | crtc_.at(high_index + 1u));
  }

  Clock& clock_;
  std::array<std::uint8_t, kTextMemoryBytes> text_memory_{};
  std::array<std::uint8_t, kPixelMemoryBytes> pixel_memory_{};
  Dac dac_{};
  std::uint8_t dac_read_index_ = 0;
  std::uint8_t dac_write_index_ = 0;
  std::uint8_t dac_component_ = 0;
  bool dac_reading_ = false;
  std::uint8_t crtc_index_ = 0;
  std::array<std::uint8_t, 0x19> crtc_{};
  std::uint16_t latched_start_ = 0;
  VideoMode mode_ = VideoMode::kText80x25;
};

// The BIOS's default colour tables.
Dac DefaultTextDac();
Dac DefaultGraphicsDac();

// The DAC entry that shows text colour 0-15 through the attribute controller.
constexpr std::uint8_t TextColourDacIndex(std::uint8_t colour) {
  constexpr std::array<std::uint8_t, 16> kMap{0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};
  return kMap[colour & 0x0F];
}

}  // namespace pc
