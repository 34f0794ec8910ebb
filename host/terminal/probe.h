// Asking the terminal about itself at start: 24-bit colour and the kitty
// keyboard protocol, read from its replies rather than guessed from TERM.
#pragma once

#include <string>
#include <string_view>

namespace host::terminal {

class TerminalPort;

// What the terminal's replies to ProbeQuery say, and the bytes between them.
struct ProbeReplies {
  bool true_colour = false;        // SGR read back with the 24-bit colour, or XTGETTCAP RGB
  bool kitty_keyboard = false;     // answered the keyboard flags query
  bool device_attributes = false;  // the DA1 reply: everything asked before it is answered
  std::string typed;               // bytes that were no reply (keys), in order
  // Bytes parsed; the rest is an unfinished sequence that may yet be a reply.
  std::size_t consumed = 0;
};

// The queries, DA1 last since every terminal answers it. The colour ones only
// when ask_colour.
std::string ProbeQuery(bool ask_colour);

// Reads the replies out of what the terminal sent since the query. Everything
// after the DA1 reply is typed input, unfinished sequences included.
ProbeReplies ParseProbeReplies(std::string_view bytes);

struct ProbeResult {
  bool answered = false;  // the DA1 reply came before the timeout
  bool true_colour = false;
  bool kitty_keyboard = false;
  std::string typed;  // for the key decoder
  double elapsed_ms = 0;
};

// Sends the query through an open terminal and reads until the DA1 reply or
// timeout_ms of its wall clock. Without an answer, everything read is typed input.
ProbeResult RunProbe(TerminalPort& terminal, bool ask_colour, int timeout_ms);

}  // namespace host::terminal
