// Arbitrary terminal answers through the start-up probe's reply parser. The
// probe parses what arrived so far again after every read, so a parse of any
// prefix must agree with the parse of the whole: what it found stays found,
// what it called typing stays typing, and it never reads past its input.
// Typing around a DA1 reply comes through whole, the reply itself never.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/terminal/probe.h"

namespace {

using fuzz_support::Check;
using host::terminal::ParseProbeReplies;
using host::terminal::ProbeReplies;

constexpr std::string_view kDeviceAttributes = "\x1b[?62;22c";

// Every byte of part appears in whole, in order.
bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

void CheckOne(std::string_view bytes, const ProbeReplies& replies) {
  Check(replies.consumed <= bytes.size());
  if (replies.device_attributes) Check(replies.consumed == bytes.size());
  Check(IsSubsequence(replies.typed, bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t split = input.ConsumeIntegral<std::uint16_t>();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const ProbeReplies whole = ParseProbeReplies(bytes);
  CheckOne(bytes, whole);
  const std::string_view prefix = std::string_view(bytes).substr(0, split % (bytes.size() + 1));
  const ProbeReplies part = ParseProbeReplies(prefix);
  CheckOne(prefix, part);
  Check(std::string_view(whole.typed).starts_with(part.typed));
  Check(!part.true_colour || whole.true_colour);
  Check(!part.kitty_keyboard || whole.kitty_keyboard);
  Check(!part.device_attributes || whole.device_attributes);

  // Keys typed before the DA1 reply (no Escape among them) and whatever comes
  // after it are typing; the reply is not.
  std::string keys(prefix);
  std::erase(keys, '\x1b');
  const std::string rest = bytes.substr(prefix.size());
  const ProbeReplies answered = ParseProbeReplies(keys + std::string(kDeviceAttributes) + rest);
  Check(answered.device_attributes);
  Check(answered.typed == keys + rest);
  return 0;
}
