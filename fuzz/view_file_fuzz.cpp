// Arbitrary art files through the pager's real path: the file is opened and
// read through DOS (4 KiB read-ahead, one byte a read), loaded, then scrolled
// with keys the input picks. The page must be the one LoadBytes makes of the
// same bytes in memory, the screen must show its rows, and no file stays open.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>

#include "fuzz/fuzz_support.h"
#include "kit/console.h"
#include "kit/types.h"
#include "kit/vga.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

using fuzz_support::Check;

// The first byte picks four keys, two bits each; Escape ends the view.
constexpr std::size_t kKeyBytes = 1;
constexpr std::array<std::uint16_t, 4> kScrollKeys = {pc::key_word::kDown, pc::key_word::kUp,
                                                      pc::key_word::kPgDn, pc::key_word::kPgUp};
constexpr int kPageSteps = 23;

// Where the view's top row ends after the keys, from the pager's rules.
std::uint16_t TopAfter(std::span<const std::uint16_t> keys, std::uint16_t end_row) {
  std::uint16_t top = 1;
  const auto can_go_down = [&] { return top + viewer::kScreenRows - 1 < end_row; };
  for (const std::uint16_t key : keys) {
    const int steps = key == pc::key_word::kPgDn || key == pc::key_word::kPgUp ? kPageSteps : 1;
    for (int step = 0; step < steps; ++step) {
      if ((key == pc::key_word::kDown || key == pc::key_word::kPgDn) && can_go_down()) ++top;
      if ((key == pc::key_word::kUp || key == pc::key_word::kPgUp) && top > 1) --top;
    }
  }
  return top;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz_support::ScratchDirectory scratch("kb-view-fuzz");
  static pc::Machine machine(pc::MachineOptions{.current_directory = scratch.Path()});
  static kit::Console console(machine);
  static pc::Machine memory_machine;
  static kit::Console memory_console(memory_machine);

  const std::span<const std::uint8_t> input(data, size);
  const std::size_t key_bytes = std::min(size, kKeyBytes);
  const std::span<const std::uint8_t> file = input.subspan(key_bytes);
  {
    std::ofstream out(scratch.Path() / "FUZZ.ANS", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    Check(out.good());
  }
  std::array<std::uint16_t, 4 * kKeyBytes> keys{};
  for (std::size_t i = 0; i < 4 * key_bytes; ++i) {
    keys[i] = kScrollKeys[(input[i / 4] >> (2 * (i % 4))) & 3];
    Check(machine.TypeKey(keys[i]));
  }
  Check(machine.TypeKey(pc::key_word::kEscape));

  // The list colour, as the browser leaves it; the same start on both sides.
  console.CurrentAttribute = memory_console.CurrentAttribute = 0x0A;
  viewer::AnsiInterpreter ansi(console);
  viewer::ViewFile(console, ansi, kit::Bytes("FUZZ.ANS"));
  Check(machine.dos_files.OpenCount() == 0);
  Check(machine.keyboard.Empty());

  viewer::AnsiInterpreter in_memory(memory_console);
  in_memory.StartPage();
  viewer::LoadBytes(in_memory, file);
  Check(std::ranges::equal(ansi.Cells(), in_memory.Cells()));
  Check(ansi.Row == in_memory.Row && ansi.Column == in_memory.Column);
  Check(ansi.SavedRow == in_memory.SavedRow && ansi.SavedColumn == in_memory.SavedColumn);
  Check(console.CurrentAttribute == memory_console.CurrentAttribute);

  const std::uint16_t top =
      TopAfter(std::span(keys).first(4 * key_bytes), viewer::ScrollEnd(ansi.Row));
  const auto shown = kit::TextMemory(machine).first(pc::kTextPageBytes);
  const auto rows = std::span(ansi.Cells()).subspan(viewer::CellOffset(1, top), pc::kTextPageBytes);
  Check(std::ranges::equal(shown, rows));
  return 0;
}
