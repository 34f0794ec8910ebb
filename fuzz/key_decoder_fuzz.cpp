// Arbitrary terminal input through the key decoder, in chunks with a timeout
// between some of them, as the terminal display feeds it. Whatever the key
// mapping: a byte brings at most two events (itself and an Escape held back),
// there are never more events than bytes, a timeout leaves nothing pending,
// and afterwards a terminal report or string is no key, whole or in two pieces
// read apart (a split the input chooses), and a plain character is itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/terminal/input.h"

namespace {

using fuzz_support::Check;
using host::terminal::InputEvent;
using host::terminal::KeyDecoder;

// A DCS string of this many bytes is far longer than any report.
constexpr std::size_t kLongestChunk = 600;
// Events a timeout may bring at most: a held-back report typed by hand after all.
constexpr std::size_t kMostTimeoutEvents = 300;

// Replies that come late from the start-up probe (DA1, kitty flags and
// graphics, DECRQSS and XTGETTCAP, the sizes in pixels) and the strings
// terminals send of their own. None of them is a key.
constexpr std::string_view kReports[] = {"\x1b[?62;22c",          "\x1b[?1u",
                                         "\x1bP1$r0m\x1b\\",      "\x1bP1+r524742\x1b\\",
                                         "\x1b_Gi=31;OK\x1b\\",   "\x1b_Gi=31;ENOENT:gone\x07",
                                         "\x1b[6;20;10t",         "\x1b[4;500;800t",
                                         "\x1b]11;rgb:0/0/0\x07", "\x1b]10;rgb:ff/ff/ff\x1b\\",
                                         "\x1b^private\x1b\\",    "\x1bXstring\x1b\\"};

void CheckEvents(const std::vector<InputEvent>& events, std::size_t from) {
  for (std::size_t i = from; i < events.size(); ++i) {
    const InputEvent& event = events[i];
    // A key always has a key word; Ctrl-Break is stored as 0000h.
    if (event.kind == InputEvent::Kind::kKey) Check(event.key_word != 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  std::size_t bytes_fed = 0;

  while (input.remaining_bytes() > 0) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, kLongestChunk);
    const bool time_out = input.ConsumeBool();
    for (const std::uint8_t byte : input.ConsumeBytes<std::uint8_t>(length)) {
      const std::size_t before = events.size();
      decoder.Feed(byte, events);
      ++bytes_fed;
      Check(events.size() - before <= 2);
      CheckEvents(events, before);
    }
    if (time_out && decoder.Pending()) {
      const std::size_t before = events.size();
      decoder.TimedOut(events);
      Check(!decoder.Pending());
      Check(events.size() - before <= kMostTimeoutEvents);
      CheckEvents(events, before);
    }
    Check(events.size() <= bytes_fed);
  }

  // Back on the ground, the decoder is as good as new.
  decoder.TimedOut(events);
  Check(!decoder.Pending());
  const std::size_t split = size > 0 ? data[size - 1] : 0;
  for (const std::string_view report : kReports) {
    const std::size_t before = events.size();
    for (const char c : report) decoder.Feed(static_cast<std::uint8_t>(c), events);
    Check(events.size() == before && !decoder.Pending());
    // In two reads: nothing between them, and nothing after.
    const std::size_t at = split % (report.size() + 1);
    for (const char c : report.substr(0, at)) decoder.Feed(static_cast<std::uint8_t>(c), events);
    Check(events.size() == before);
    for (const char c : report.substr(at)) decoder.Feed(static_cast<std::uint8_t>(c), events);
    Check(events.size() == before && !decoder.Pending());
  }
  for (const char c : std::string_view("aZ5~")) {
    const std::size_t before = events.size();
    decoder.Feed(static_cast<std::uint8_t>(c), events);
    Check(events.size() == before + 1 && !decoder.Pending());
    Check(events.back().kind == InputEvent::Kind::kKey && (events.back().key_word & 0xFF) == c);
  }
  return 0;
}
