// The core every real-time display shares: machine time paced to the wall
// clock, never ahead of it; a program waiting for a key sleeps until what it
// shows can change; a long DOS call still lets the person act. A display
// built on it supplies how it waits for input and how it presents a frame.
#pragma once

#include <climits>
#include <cstdint>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/key_script.h"
#include "host/wall_clock.h"
#include "pc/clock.h"

namespace host {

class PacedDisplay : public Display {
 public:
  // idle_phase_frames: how often the picture of a program waiting for a key
  // can change on this display (the blink's phase, or the cursor's where the
  // display draws the cursor itself). The wall is read from wall_source.
  PacedDisplay(KeyScript script, FrameLog* frame_log, std::int64_t idle_phase_frames,
               WallClock::Source wall_source = WallClock::SteadySource());

  // Starts the wall clock at the machine's now and samples the first frame;
  // a display that overrides it calls it once it is ready to take input.
  void Start(pc::Machine& machine) override;
  void OnFrame(pc::Machine& machine) final;
  void OnIdle(pc::Machine& machine) final;
  void OnLongCall(pc::Machine& machine) final;

 protected:
  // ActOnDue's answer when nothing of the display's own falls due.
  static constexpr int kNothingDue = INT_MAX;

  // Waits until input arrives or timeout_ms pass, whichever comes first
  // (0: takes only what is there already), and hands what came to the
  // machine: keys typed, or the run ended.
  virtual void WaitForInput(pc::Machine& machine, int timeout_ms) = 0;
  // Shows frame_, sampled just before.
  virtual void Present() = 0;
  // Acts on what of the display's own has fallen due on the wall (a frame
  // held for the screen's next refresh, a lone Escape no longer followed)
  // and returns the milliseconds until the next such moment: never 0.
  virtual int ActOnDue(pc::Machine& machine) {
    (void)machine;
    return kNothingDue;
  }
  // The program waits for a key and what it drew is presented: a display
  // may tell the person (the web page tells its scripts) before it sleeps.
  virtual void WaitingForKey() {}
  // Signals the process was sent: looked at on every call from the machine,
  // long DOS calls included, so looking must cost no more than reading a flag.
  virtual void HandleSignals(pc::Machine& machine) { (void)machine; }

  WallClock& Wall() { return wall_; }
  const WallClock& Wall() const { return wall_; }

 private:
  WallClock wall_;
  std::int64_t idle_phase_frames_;
  pc::Micros last_look_{};  // when a long DOS call last let the display act
};

}  // namespace host
