// Where the picture goes in the window: 4:3 as a VGA monitor showed both
// modes, scaled crisply (whole-number prescale, then smooth to fit).
#pragma once

namespace host::window {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The largest 4:3 rectangle centred in an output of this size, black bars
// on the two other sides.
Rect PictureRect(Size output);

// How many times a frame is first enlarged, dot for dot, on each axis before
// it is smoothed into rect: the smallest whole factors that reach the rect.
// Where the rect is a whole multiple of the frame the result is exact; else
// only the edges between dots are blended.
Size Prescale(Size frame, Rect rect);

// The window's first size: the largest whole multiple of 720x540 (the text
// frame at 4:3, dot for dot across) that fits the usable part of the screen,
// and at least one.
Size FirstWindowSize(Size usable);

}  // namespace host::window
