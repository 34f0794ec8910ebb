// BIOS video services (int 10h) over the adapter, page 0 only.
#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/video_adapter.h"

namespace pc {

// The teletype's bell (fn 0Eh with AL = 7): the BIOS sounds the speaker
// through timer 2 at 1193182 / 1331 Hz (896 Hz) for 31/64 s.
inline constexpr double kBellFrequencyHz = 1'193'182.0 / 1331;
inline constexpr Micros kBellLength{31 * 1'000'000 / 64};

struct CharacterAndAttribute {
  std::uint8_t character = 0;
  std::uint8_t attribute = 0;
};

// A text window for the scroll calls, 0-based inclusive, as in CX and DX.
struct ScrollWindow {
  std::uint8_t top = 0;
  std::uint8_t left = 0;
  std::uint8_t bottom = kTextRows - 1;
  std::uint8_t right = kTextColumns - 1;
};

class BiosVideo {
 public:
  explicit BiosVideo(VideoAdapter& adapter) : adapter_(adapter) {}

  void SetMode(std::uint8_t mode);                                // fn 00h
  void SetCursorShape(std::uint16_t shape);                       // fn 01h
  void SetCursorPosition(std::uint8_t column, std::uint8_t row);  // fn 02h, 0-based
  std::uint8_t CursorColumn() const { return cursor_column_; }    // fn 03h
  std::uint8_t CursorRow() const { return cursor_row_; }
  std::uint16_t CursorShape() const { return cursor_shape_; }
  void ScrollUp(std::uint8_t lines, std::uint8_t fill_attribute, ScrollWindow window);    // 06h
  void ScrollDown(std::uint8_t lines, std::uint8_t fill_attribute, ScrollWindow window);  // 07h
  CharacterAndAttribute ReadCharacterAndAttribute() const;    // fn 08h, at the cursor
  void Beep() { ++beeps_; }                                   // fn 0Eh with AL = 7
  std::uint8_t Mode() const { return mode_; }                 // fn 0Fh: AL
  std::uint8_t Columns() const { return kTextColumns; }       // fn 0Fh: AH
  std::uint8_t RowsLessOne() const { return kTextRows - 1; }  // fn 1130h: DL
  std::uint32_t BeepCount() const { return beeps_; }

 private:
  VideoAdapter& adapter_;
  std::uint8_t mode_ = 0x03;
  std::uint8_t cursor_column_ = 0;
  std::uint8_t cursor_row_ = 0;
  std::uint16_t cursor_shape_ = 0x0607;
  std::uint32_t beeps_ = 0;
};

}  // namespace pc
