#include "host/paced_display.h"

#include <algorithm>

#include "pc/bios_video.h"
#include "pc/machine.h"

namespace host {

namespace {

// While a DOS call runs long (a huge listing or file), input is taken and the
// screen drawn this often, so the person can still act.
constexpr pc::Micros kLongCallLookSpan = pc::MillisToMicros(10);

}  // namespace

PacedDisplay::PacedDisplay(KeyScript script, FrameLog* frame_log, std::int64_t idle_phase_frames,
                           WallClock::Source wall_source)
    : Display(std::move(script), frame_log),
      wall_(std::move(wall_source)),
      idle_phase_frames_(idle_phase_frames) {}

void PacedDisplay::Start(pc::Machine& machine) {
  wall_.Start(machine.Now());
  last_look_ = wall_.Now();
  SampleVideo(machine, frame_);
  beeps_heard_ = frame_.beeps;
}

void PacedDisplay::OnFrame(pc::Machine& machine) {
  // Never ahead of the wall clock: wait for it, taking input meanwhile.
  while (true) {
    const int wait_ms = std::min(wall_.MillisUntil(machine.Now()), ActOnDue(machine));
    if (wait_ms == 0) break;
    WaitForInput(machine, wait_ms);
  }
  WaitForInput(machine, 0);
  HandleSignals(machine);
  PlayDue(machine);
  // A frame whose successor is already due on the wall is not presented: the
  // run is catching up (after an idle sleep, or a slow terminal or host).
  const bool current = wall_.Now() < pc::FrameStart(machine.clock.Frame() + 1);
  if (!NeedsEveryFrame() && !current) return;
  SampleFrame(machine);
  HearBeeps();
  if (current) Present();
}

void PacedDisplay::OnIdle(pc::Machine& machine) {
  HandleSignals(machine);
  PlayDue(machine);
  if (!machine.keyboard.Empty()) return;  // a scripted key came due
  // What the program drew since the last frame edge (a key's effect) shows
  // now, not after the wait.
  SampleVideo(machine, frame_);
  HearBeeps();
  Present();
  WaitingForKey();
  // The program waits for a key, so nothing on screen changes until the next
  // phase turn: sleep to it, to input, or to a scripted or the display's own
  // event, then bring machine time up to the wall.
  int wait_ms = MillisToNextTurn(machine);
  if (const auto next = player_.NextAt()) wait_ms = std::min(wait_ms, wall_.MillisUntil(*next));
  WaitForInput(machine, wait_ms);
  ActOnDue(machine);
  HandleSignals(machine);
  const pc::Micros wall = wall_.Now();
  if (wall > machine.Now()) machine.Delay(wall - machine.Now());
}

void PacedDisplay::OnLongCall(pc::Machine& machine) {
  HandleSignals(machine);
  const pc::Micros now = wall_.Now();
  if (now - last_look_ < kLongCallLookSpan) return;
  last_look_ = now;
  WaitForInput(machine, 0);
  // What the program drew before the call (the list's frame while the
  // catalogue is built) is on screen meanwhile, as on the PC.
  SampleVideo(machine, frame_);
  HearBeeps();
  Present();
}

void PacedDisplay::HoldFinalFrame(pc::Machine& machine) {
  // The program is gone and the driver with it: time passes on the PC as
  // it did at the prompt, turning the cursor and the blink, and nothing runs.
  while (true) {
    const pc::Micros wall = wall_.Now();
    if (wall > machine.Now()) machine.Delay(wall - machine.Now());
    SampleVideo(machine, frame_);
    Present();
    if (!WaitWhileHeld(MillisToNextTurn(machine))) return;
  }
}

void PacedDisplay::HearBeeps() {
  if (frame_.beeps == beeps_heard_) return;
  beeps_heard_ = frame_.beeps;
  const pc::Micros now = wall_.Now();
  if (rung_at_ && now < *rung_at_ + pc::kBellLength) return;
  rung_at_ = now;
  Ring();
}

int PacedDisplay::MillisToNextTurn(pc::Machine& machine) {
  const std::int64_t next_turn =
      (machine.clock.Frame() / idle_phase_frames_ + 1) * idle_phase_frames_;
  return std::min(wall_.MillisUntil(pc::FrameStart(next_turn)), ActOnDue(machine));
}

}  // namespace host
