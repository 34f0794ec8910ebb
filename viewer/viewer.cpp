#include "viewer/viewer.h"

#include <memory>
#include <string_view>

#include "kit/types.h"
#include "kit/vga.h"
#include "viewer/ansi.h"
#include "viewer/browser.h"
#include "viewer/sauce.h"

namespace viewer {

namespace {

// Code page 437: E1h is the sharp s after the version digits.
constexpr std::string_view kClosingLine1 =
    "kelvix v0.000001\xE1 - coded by zorbo for the february 95 quazarix pak";
constexpr std::string_view kClosingLine2 = "i know it sucks, so blow me";
static_assert(kClosingLine1.size() == 67 && kClosingLine2.size() == 27);

constexpr std::uint8_t kClosingBackground = 0;
constexpr std::uint8_t kClosingForeground = 8;  // dark grey

// What lives for the whole run: the console, the SAUCE buffers, and the
// interpreter with its 40,000-byte page.
struct ViewerRun {
  explicit ViewerRun(pc::Machine& machine) : console(machine), ansi(console) {}
  kit::Console console;
  SauceReader sauce;
  AnsiInterpreter ansi;
};

}  // namespace

void RollStep(kit::Console& console, std::uint16_t value, std::uint16_t delay_ms) {
  kit::WaitRetrace(console.Pc());
  kit::SetDisplayStart(console.Pc(), value);
  console.WaitMs(delay_ms);
}

void Roll(kit::Console& console) {
  for (std::uint16_t s = 0; s <= kRollCells; ++s) RollStep(console, s, kRollDelayMs);
  for (int s = kRollCells; s >= 0; --s) {
    RollStep(console, static_cast<std::uint16_t>(s), kRollDelayMs);
  }
  for (std::uint16_t s = 0; s <= kRollCells; ++s) RollStep(console, s, kRollDelayMs);
}

void Wipe(kit::Console& console) {
  auto text = kit::TextMemory(console.Pc());
  for (int column = pc::kTextColumns; column >= 1; --column) {
    // Attribute 0 shows the characters black on black; they stay in memory.
    for (int row = 1; row <= pc::kTextRows; ++row) text[kit::CellByte(column, row) + 1] = 0;
    RollStep(console, static_cast<std::uint16_t>(column), kWipeDelayMs);
  }
}

void RunViewer(pc::Machine& machine) {
  const auto run = std::make_unique<ViewerRun>(machine);
  kit::Console& console = run->console;

  console.InitConsole();
  run->sauce.ClearSauce();
  kit::SetCursorShape(machine, kBrowsingCursor);
  console.BreakCheck = false;

  BrowseFiles(console, run->sauce, run->ansi);

  // No key is read from here on: keys typed now stay for DOS.
  Roll(console);
  Wipe(console);

  // In whatever attribute is current: the list's, or what the last art left.
  console.ClearWindow();
  console.SetBackground(kClosingBackground);
  console.SetForeground(kClosingForeground);
  kit::WaitRetrace(machine);
  kit::SetDisplayStart(machine, 0);
  console.WriteText(kClosingLine1);
  console.NewLine();
  console.WriteText(kClosingLine2);
  console.NewLine();
  console.NewLine();
  console.BreakCheck = true;
  kit::SetCursorShape(machine, kClosingCursor);
  console.EndProgram(0);
}

}  // namespace viewer
