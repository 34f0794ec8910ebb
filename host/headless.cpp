#include "host/headless.h"

namespace host {

void HeadlessDisplay::OnFrame(pc::Machine& machine) {
  if (frame_log_ != nullptr) {
    SampleVideo(machine, frame_);
    frame_log_->Present(frame_);
  }
  player_.PlayDue(machine);
}

void HeadlessDisplay::OnIdle(pc::Machine& machine) {
  // Waiting costs nothing in virtual time: jump to the next event, or to the
  // end of a trailing wait; past that the script is used up.
  const pc::Micros until = player_.NextAt().value_or(player_.End());
  if (until <= machine.Now() && !player_.NextAt()) {
    ran_out_ = true;
    machine.Exit(kScriptRanOut);
  }
  if (until > machine.Now()) machine.Delay(until - machine.Now());
  player_.PlayDue(machine);
}

void HeadlessDisplay::Finish(pc::Machine& machine, int exit_code) {
  (void)exit_code;
  machine.video.LatchFrame();
  SampleVideo(machine, frame_);
  if (frame_log_ != nullptr) frame_log_->Present(frame_);
  player_.SnapRemaining(frame_);
}

}  // namespace host
