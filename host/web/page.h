// The page around the run, as the web display reaches it: the JavaScript of
// web/page.js behind a few calls. Only the web build has it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/web/dom_key.h"

namespace host::web::page {

// Gives the thread back to the browser until a key comes, the page asks the
// run to stop, or timeout_ms pass (0: only long enough for the browser to
// paint and take input).
void Sleep(int timeout_ms);

// A key the person pressed and the program has not had yet, oldest first.
struct PressedKey {
  std::string key;
  std::string code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;

  DomKeyEvent Event() const { return {key, code, shift, ctrl, alt, alt_graph}; }
};
std::optional<PressedKey> TakeKey();

// The page wants the run to end (a new folder, the page closing).
bool StopRequested();

// Shows the picture, width x height dots, each a word whose bytes in memory
// are red, green, blue and alpha.
void ShowPicture(std::span<const std::uint32_t> rgba, int width, int height);

// The program waits for a key and the canvas shows all it drew.
void SayWaiting();

// Sounds the PC's bell: a tone of frequency_hz for length_ms.
void Ring(double frequency_hz, double length_ms);

// The run is over: what the program wrote on the DOS console, and why the
// host ended it, if it did.
void SayEnded(std::string_view console_output, std::string_view problem);

}  // namespace host::web::page
