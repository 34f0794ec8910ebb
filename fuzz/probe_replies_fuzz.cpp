// Arbitrary terminal answers through the start-up probe's reply parser. The
// probe parses what arrived so far again after every read, so a parse of any
// prefix must agree with the parse of the whole: what it found stays found,
// what it called typing stays typing, and it never reads past its input.
// Typing around a DA1 reply comes through whole, the reply itself never; the
// sizes reported before it are the ones read, a cell only when a terminal
// could have it, and a cell shared out of the text area is one too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/terminal/image_fit.h"
#include "host/terminal/probe.h"
#include "host/terminal/size_limits.h"

namespace {

using fuzz_support::Check;
using host::terminal::ParseProbeReplies;
using host::terminal::PixelSize;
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

// The sizes a parse yields: a believable cell or none, a text area of at
// most six digits each way, and no cell shared out of it past belief.
void CheckSizes(const ProbeReplies& replies, int columns, int rows) {
  Check(replies.cell == PixelSize{} || host::terminal::IsBelievableCell(replies.cell));
  for (const int side : {replies.text_area.width, replies.text_area.height}) {
    Check(side >= 0 && side <= 999999);
  }
  const PixelSize cell =
      host::terminal::CellSizeFrom(replies.cell, replies.text_area, columns, rows);
  Check(cell == PixelSize{} || host::terminal::IsBelievableCell(cell));
}

void CheckOne(std::string_view bytes, const ProbeReplies& replies) {
  Check(replies.consumed <= bytes.size());
  if (replies.device_attributes) Check(replies.consumed == bytes.size());
  Check(IsSubsequence(replies.typed, bytes));
}

std::string WindowReport(int kind, PixelSize size) {
  return "\x1b[" + std::to_string(kind) + ";" + std::to_string(size.height) + ";" +
         std::to_string(size.width) + "t";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t split = input.ConsumeIntegral<std::uint16_t>();
  const int columns = input.ConsumeIntegral<std::uint16_t>();
  const int rows = input.ConsumeIntegral<std::uint16_t>();
  const PixelSize cell{input.ConsumeIntegralInRange(0, 999999),
                       input.ConsumeIntegralInRange(0, 999999)};
  const PixelSize area{input.ConsumeIntegralInRange(0, 999999),
                       input.ConsumeIntegralInRange(0, 999999)};
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const ProbeReplies whole = ParseProbeReplies(bytes);
  CheckOne(bytes, whole);
  CheckSizes(whole, columns, rows);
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

  // The sizes reported last before DA1 are what the parse yields.
  const ProbeReplies sized = ParseProbeReplies(
      keys + WindowReport(6, cell) + WindowReport(4, area) + std::string(kDeviceAttributes) + rest);
  Check(sized.typed == keys + rest);
  Check(sized.cell == (host::terminal::IsBelievableCell(cell) ? cell : PixelSize{}));
  Check(sized.text_area == area);
  CheckSizes(sized, columns, rows);
  return 0;
}
