#include "host/headless.h"

#include "host/snapshot.h"

namespace host {

void HeadlessDisplay::Deliver(pc::Machine& machine, bool all) {
  while (next_event_ < script_.events.size()) {
    const ScriptEvent& event = script_.events[next_event_];
    if (!all && event.at > machine.Now()) break;
    ++next_event_;
    switch (event.kind) {
      case ScriptEvent::Kind::kKey:
        machine.TypeKey(event.key_word);
        break;
      case ScriptEvent::Kind::kCtrlBreak:
        machine.TypeCtrlBreak();
        break;
      case ScriptEvent::Kind::kSnap:
        if (!WriteSnapshot(event.path, SampleVideo(machine)) && snapshot_error_.empty()) {
          snapshot_error_ = "cannot write snapshot " + event.path;
        }
        break;
    }
  }
}

void HeadlessDisplay::OnFrame(pc::Machine& machine) {
  if (frame_log_ != nullptr) {
    SampleVideo(machine, frame_);
    frame_log_->Present(frame_);
  }
  Deliver(machine, false);
}

void HeadlessDisplay::OnIdle(pc::Machine& machine) {
  // Waiting costs nothing in virtual time: jump to the next event.
  if (next_event_ == script_.events.size()) {
    // A trailing wait still runs before the script counts as used up.
    if (machine.Now() < script_.end) {
      machine.Delay(script_.end - machine.Now());
      return;
    }
    ran_out_ = true;
    machine.Exit(kScriptRanOut);
  }
  const pc::Micros at = script_.events[next_event_].at;
  if (at > machine.Now()) machine.Delay(at - machine.Now());
  Deliver(machine, false);
}

void HeadlessDisplay::Finish(pc::Machine& machine, int exit_code) {
  (void)exit_code;
  machine.video.LatchFrame();
  if (frame_log_ != nullptr) frame_log_->Present(SampleVideo(machine));
  // Snapshots still ahead are of the state the program left; keys are moot.
  while (next_event_ < script_.events.size()) {
    const ScriptEvent& event = script_.events[next_event_++];
    if (event.kind == ScriptEvent::Kind::kSnap &&
        !WriteSnapshot(event.path, SampleVideo(machine)) && snapshot_error_.empty()) {
      snapshot_error_ = "cannot write snapshot " + event.path;
    }
  }
}

}  // namespace host
