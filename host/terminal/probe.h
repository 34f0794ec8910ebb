// Asking the terminal about itself at start: 24-bit colour, the kitty
// keyboard protocol, sixel and kitty graphics and the size of a cell in
// pixels, read from its replies in one round trip rather than guessed from TERM.
#pragma once

#include <string>
#include <string_view>

#include "host/terminal/terminal_port.h"

namespace host::terminal {

// What the terminal's replies to ProbeQuery say, and the bytes between them.
struct ProbeReplies {
  bool true_colour = false;        // SGR read back with the 24-bit colour, or XTGETTCAP RGB
  bool kitty_keyboard = false;     // answered the keyboard flags query
  bool device_attributes = false;  // the DA1 reply: everything asked before it is answered
  bool sixel = false;              // attribute 4 in the DA1 reply
  bool kitty_graphics = false;     // the graphics query answered OK
  PixelSize cell;                  // XTWINOPS 16t: one cell, when a believable one
  PixelSize text_area;             // XTWINOPS 14t: the whole text area
  std::string typed;               // bytes that were no reply (keys), in order
  // Bytes parsed; the rest is an unfinished sequence that may yet be a reply.
  std::size_t consumed = 0;
};

// The queries, DA1 last since every terminal answers it. The colour ones only
// when ask_colour, the kitty graphics one only when ask_graphics (a terminal
// that knows no APC strings, the Linux console, would print it).
std::string ProbeQuery(bool ask_colour, bool ask_graphics = true);

// Reads the replies out of what the terminal sent since the query. Everything
// after the DA1 reply is typed input, unfinished sequences included.
ProbeReplies ParseProbeReplies(std::string_view bytes);

struct ProbeResult {
  bool answered = false;  // the DA1 reply came before the timeout
  bool true_colour = false;
  bool kitty_keyboard = false;
  bool sixel = false;
  bool kitty_graphics = false;
  PixelSize cell;
  PixelSize text_area;
  std::string typed;  // for the key decoder
  double elapsed_ms = 0;
};

// Sends the query through an open terminal and reads until the DA1 reply or
// timeout_ms of its wall clock. Without an answer, everything read is typed input.
ProbeResult RunProbe(TerminalPort& terminal, bool ask_colour, int timeout_ms,
                     bool ask_graphics = true);

}  // namespace host::terminal
