// The core every real-time display shares: machine time paced to the wall
// clock, never ahead of it; a program waiting for a key sleeps until what it
// shows can change; a long DOS call still lets the person act. A display
// built on it supplies how it waits for input and how it presents a frame.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>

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
  // The PC beeped: sounds its bell as this display can. Beeps that come
  // while the bell still sounds on the PC's speaker are one burst, rung once.
  virtual void Ring() {}
  // While the final frame is held: waits as WaitForInput does, and says
  // whether the hold goes on (false once a key or a close ends it).
  virtual bool WaitWhileHeld(int timeout_ms) {
    (void)timeout_ms;
    return false;
  }

  // After the program ended: shows its final frame with the cursor and the
  // blink turning on, as the PC's screen waiting for the prompt, until
  // WaitWhileHeld says the hold is over.
  void HoldFinalFrame(pc::Machine& machine);
  void HearBeeps() final;

  WallClock& Wall() { return wall_; }
  const WallClock& Wall() const { return wall_; }

 private:
  // Until the next turn of what the display shows of a waiting program, or
  // an event of the display's own, whichever comes first.
  int MillisToNextTurn(pc::Machine& machine);

  WallClock wall_;
  std::int64_t idle_phase_frames_;
  pc::Micros last_look_{};             // when a long DOS call last let the display act
  std::uint32_t beeps_heard_ = 0;      // the PC's beeps the display has heard of
  std::optional<pc::Micros> rung_at_;  // on the wall, when the bell last rang
};

}  // namespace host
