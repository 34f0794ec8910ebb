// kelvix's main sequence: the console, the browser, then the roll and wipe on
// the display start and the closing lines.
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "pc/machine.h"

namespace viewer {

inline constexpr std::uint16_t kBrowsingCursor = pc::kHiddenCursorShape;  // 0x2607
inline constexpr std::uint16_t kClosingCursor = 0x0506;
inline constexpr std::uint16_t kRollDelayMs = 5;
inline constexpr std::uint16_t kWipeDelayMs = 4;
// One row of the text page, in character cells: the roll's farthest start.
inline constexpr std::uint16_t kRollCells = pc::kTextColumns;

// One step of the effect: the new start right after a retrace, then a pause
// shorter than a frame, so the start changes once per displayed frame.
void RollStep(kit::Console& console, std::uint16_t value, std::uint16_t delay_ms);
// The three sweeps 0..80, 80..0, 0..80: 243 steps.
void Roll(kit::Console& console);
// Columns 80 down to 1: the column's attributes in rows 1-25 go to 0, then a step.
void Wipe(kit::Console& console);

// The whole viewer, from the console's start-up to EndProgram(0). All state
// of the run lives in this call, so every machine gets a fresh viewer.
void RunViewer(pc::Machine& machine);

}  // namespace viewer
