#include "viewer/pager.h"

#include <algorithm>
#include <string_view>

#include "kit/vga.h"

namespace viewer {

namespace {

using namespace kit::key;

// A page key moves 23 rows, one at a time, so the eye can follow.
constexpr int kPageSteps = 23;
constexpr std::uint16_t kPageStepMs = 10;

}  // namespace

void ShowRows(kit::Console& console, const AnsiInterpreter& ansi, std::uint16_t top) {
  top = std::clamp<std::uint16_t>(top, 1, kPageRows - kScreenRows + 1);
  const auto rows = std::span(ansi.Cells()).subspan(CellOffset(1, top), pc::kTextPageBytes);
  std::copy(rows.begin(), rows.end(), kit::TextMemory(console.Pc()).begin());
}

void LoadFile(kit::Console& console, AnsiInterpreter& ansi, std::span<const std::uint8_t> name) {
  ansi.StartPage();
  console.ClearWindow();
  auto& dos = console.Pc().dos_files;
  // Nothing stays pending after a failed open: the next view opens afresh.
  const auto handle =
      dos.Open(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  if (!handle) return;
  // One byte per read; DOS's own buffer makes that cheap. A read error ends
  // loading as the end of the file does.
  LoadPage(ansi, [&dos, &handle]() -> std::optional<std::uint8_t> {
    std::uint8_t b = 0;
    const auto got = dos.Read(*handle, std::span(&b, 1));
    if (!got || *got != 1) return std::nullopt;
    return b;
  });
  dos.Close(*handle);
}

void ViewFile(kit::Console& console, AnsiInterpreter& ansi, std::span<const std::uint8_t> name) {
  LoadFile(console, ansi, name);

  const std::uint16_t end_row = ScrollEnd(ansi.Row);
  std::uint16_t top = 1;
  ShowRows(console, ansi, top);

  // Keys typed while the file loaded wait in the BIOS buffer and are read here.
  for (;;) {
    while (!console.KeyWaiting()) {
    }
    const std::uint8_t key = console.GetKey();
    if (key == kEscape) return;
    if (key != 0) continue;
    switch (console.GetKey()) {
      case kDownCode:
        if (top + kScreenRows - 1 < end_row) ShowRows(console, ansi, ++top);
        break;
      case kUpCode:
        if (top > 1) ShowRows(console, ansi, --top);
        break;
      case kPgDnCode:
        for (int step = 0; step < kPageSteps && top + kScreenRows - 1 < end_row; ++step) {
          ++top;
          console.WaitMs(kPageStepMs);
          ShowRows(console, ansi, top);
        }
        break;
      case kPgUpCode:
        for (int step = 0; step < kPageSteps && top > 1; ++step) {
          --top;
          console.WaitMs(kPageStepMs);
          ShowRows(console, ansi, top);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace viewer
