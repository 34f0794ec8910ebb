#include "host/web/page.h"

#include <emscripten.h>

// Each call is one method of the page's object (web/page.js), which the page
// hands the module as Module.kbPage.

// Asyncify unwinds the run's stack here and winds it back when the page
// calls wake; this is the one import that may sleep (the link lists it).
EM_JS(void, kb_page_sleep, (int timeout_ms),
      { Asyncify.handleSleep(function(wake) { Module.kbPage.sleep(timeout_ms, wake); }); });

// Copies the oldest key into the buffers; its modifiers as bits, or -1 when
// no key waits.
EM_JS(int, kb_page_take_key, (char* key, int key_size, char* code, int code_size), {
  const event = Module.kbPage.takeKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, key_size);
  stringToUTF8(event.code, code, code_size);
  return (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0) |
         (event.altGraph ? 8 : 0);
});

EM_JS(int, kb_page_stop_requested, (), { return Module.kbPage.stopRequested() ? 1 : 0; });

// The picture is handed over as a view of the module's memory, not a copy:
// the canvas copies it once, as it takes it.
EM_JS(void, kb_page_show_picture, (const std::uint8_t* rgba, int width, int height), {
  Module.kbPage.showPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width,
                            height);
});

EM_JS(void, kb_page_say_waiting, (), { Module.kbPage.waiting(); });

EM_JS(void, kb_page_ring, (double frequency_hz, double length_ms),
      { Module.kbPage.ring(frequency_hz, length_ms); });

EM_JS(void, kb_page_say_ended, (const char* console_output, const char* problem),
      { Module.kbPage.ended(UTF8ToString(console_output), UTF8ToString(problem)); });

namespace host::web::page {

namespace {

// DOM key names are short ("ArrowDown", "PageUp"); a longer one is cut and
// then names nothing the PC has.
constexpr int kKeyNameBytes = 32;

}  // namespace

void Sleep(int timeout_ms) {
  kb_page_sleep(timeout_ms);
}

std::optional<PressedKey> TakeKey() {
  char key[kKeyNameBytes] = {};
  char code[kKeyNameBytes] = {};
  const int modifiers = kb_page_take_key(key, kKeyNameBytes, code, kKeyNameBytes);
  if (modifiers < 0) return std::nullopt;
  return PressedKey{key,
                    code,
                    (modifiers & 1) != 0,
                    (modifiers & 2) != 0,
                    (modifiers & 4) != 0,
                    (modifiers & 8) != 0};
}

bool StopRequested() {
  return kb_page_stop_requested() != 0;
}

void ShowPicture(std::span<const std::uint32_t> rgba, int width, int height) {
  kb_page_show_picture(reinterpret_cast<const std::uint8_t*>(rgba.data()), width, height);
}

void SayWaiting() {
  kb_page_say_waiting();
}

void Ring(double frequency_hz, double length_ms) {
  kb_page_ring(frequency_hz, length_ms);
}

void SayEnded(std::string_view console_output, std::string_view problem) {
  const std::string console(console_output);
  const std::string why(problem);
  kb_page_say_ended(console.c_str(), why.c_str());
}

}  // namespace host::web::page
