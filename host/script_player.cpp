#include "host/script_player.h"

#include <cerrno>
#include <cstring>

#include "host/snapshot.h"

namespace host {

void ScriptPlayer::PlayDue(pc::Machine& machine) {
  while (next_ < script_.events.size() && script_.events[next_].at <= machine.Now()) {
    const ScriptEvent& event = script_.events[next_++];
    switch (event.kind) {
      case ScriptEvent::Kind::kKey:
        machine.TypeKey(event.key_word);
        break;
      case ScriptEvent::Kind::kCtrlBreak:
        machine.TypeCtrlBreak();
        break;
      case ScriptEvent::Kind::kSnap:
        Snap(event.path, SampleVideo(machine));
        break;
      case ScriptEvent::Kind::kRecord:
        // From the event's moment: a recording between two tokens lasts the
        // time between them, whenever the display came round to them.
        recorder_.StartScripted(event.path, SampleVideo(machine), event.at);
        break;
      case ScriptEvent::Kind::kStopRecording:
        recorder_.StopScripted(event.at);
        break;
    }
  }
}

void ScriptPlayer::PlayRemaining(const VideoState& final_state) {
  // Keys still ahead are moot once the program has ended. The final frame
  // reaches the recordings at its time: a recording stopped before it ends
  // without it, one stopped later holds it until then.
  bool presented = false;
  for (; next_ < script_.events.size(); ++next_) {
    const ScriptEvent& event = script_.events[next_];
    if (!presented && event.at > final_state.time) {
      recorder_.Present(final_state);
      presented = true;
    }
    if (event.kind == ScriptEvent::Kind::kSnap) Snap(event.path, final_state);
    if (event.kind == ScriptEvent::Kind::kRecord) {
      recorder_.StartScripted(event.path, final_state, event.at);
    }
    if (event.kind == ScriptEvent::Kind::kStopRecording) recorder_.StopScripted(event.at);
  }
  if (!presented) recorder_.Present(final_state);
}

std::optional<pc::Micros> ScriptPlayer::NextAt() const {
  if (next_ == script_.events.size()) return std::nullopt;
  return script_.events[next_].at;
}

void ScriptPlayer::Snap(const std::string& path, const VideoState& state) {
  if (!snapshot_error_.empty()) return;  // the run ends at the first that fails
  errno = 0;
  if (!WriteSnapshot(path, state)) {
    snapshot_error_ = "cannot write snapshot " + path;
    if (errno != 0) snapshot_error_ += std::string(": ") + std::strerror(errno);
  }
}

}  // namespace host
