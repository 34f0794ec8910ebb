// Arbitrary bytes through the pager's loading loop, then the view's row range.
// Bytes after the first 0x1A are loaded as a second file on the same
// interpreter, so what one view leaves the next (attribute, saved cursor) is
// fuzzed too.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kit/console.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void LoadAndShow(kit::Console& console, viewer::AnsiInterpreter& ansi,
                 std::span<const std::uint8_t> file) {
  ansi.StartPage();
  const std::size_t taken = viewer::LoadBytes(ansi, file);
  Check(taken <= file.size());
  // Loading ends only at the data's end, its 0x1A or the row limit.
  Check(taken == file.size() || file[taken - 1] == viewer::kEndOfFileMark ||
        ansi.Row >= viewer::kPageRows);
  Check(ansi.ParamCount <= viewer::kParamSlots + 1);
  Check(ansi.Collected.length <= viewer::kCollectedChars);

  // The first view and the last one scrolling can reach stay on the page.
  const std::uint16_t end = viewer::ScrollEnd(ansi.Row);
  const std::uint16_t last_top =
      end > viewer::kScreenRows ? static_cast<std::uint16_t>(end - viewer::kScreenRows + 1) : 1;
  Check(last_top + viewer::kScreenRows - 1 <= viewer::kPageRows);
  viewer::ShowRows(console, ansi, 1);
  viewer::ShowRows(console, ansi, last_top);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pc::Machine machine;
  static kit::Console console(machine);
  console.CurrentAttribute = 0x0A;  // the list colour, as the browser leaves it
  viewer::AnsiInterpreter ansi(console);

  const std::span<const std::uint8_t> input(data, size);
  std::size_t split = 0;
  while (split < size && data[split] != viewer::kEndOfFileMark) ++split;
  LoadAndShow(console, ansi, input.first(split));
  if (split < size) LoadAndShow(console, ansi, input.subspan(split + 1));
  return 0;
}
