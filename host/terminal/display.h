// The terminal display: the default way a person runs both programs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/key_script.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/colour.h"
#include "host/terminal/pixel_protocol.h"
#include "host/terminal/terminal_port.h"

namespace host::terminal {

// How the display draws, as the environment announces it; the terminal's own
// answers at start may raise the colour depth.
struct TerminalLook {
  ColourDepth depth = ColourDepth::kTrueColour;
  Charset charset = Charset::kUtf8;
  // Deletes and inserts characters in a line, as the encoder sends them.
  bool shifts_cells = false;
  // How mode 13h is shown: the user's word and the environment; what the
  // terminal can do and its cell size, as far as known before its answers.
  PixelEnvironment pixels;
  PixelAbilities abilities;
  PixelSize cell;
};

// Ctrl-C typed this many times within the span ends the run at once.
inline constexpr int kEscapeHatchPresses = 3;
inline constexpr int kEscapeHatchSpanMs = 2000;

// A display on the terminal of standard input and output; pixels, when
// given, overrides KB_PIXELS. Nothing and a message in error when it cannot
// be set up.
std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log,
                                     std::optional<PixelRequest> pixels, std::string& error);

// The same display on any terminal (a scripted one in tests); it must outlive
// the display.
std::unique_ptr<Display> MakeDisplayOn(TerminalPort& terminal, TerminalLook look, KeyScript script,
                                       FrameLog* frame_log);

// The look the environment announces: COLORTERM and TERM for colours, the
// locale's character set for glyphs, TERM's terminfo entry for shifting cells.
TerminalLook LookFromEnvironment();

}  // namespace host::terminal
