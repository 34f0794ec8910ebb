// Plays a key script into a machine as machine time reaches each event:
// types its keys, takes its snapshots, starts and stops its recording.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/key_script.h"
#include "host/recorder.h"
#include "host/video_state.h"
#include "pc/machine.h"

namespace host {

class ScriptPlayer {
 public:
  // recorder takes the script's recording.
  ScriptPlayer(KeyScript script, Recorder& recorder)
      : script_(std::move(script)), recorder_(recorder) {}

  // Plays the events whose time has come.
  void PlayDue(pc::Machine& machine);
  // After the program ended: the state it left to the recordings, every
  // snapshot still ahead of that state, the recording's start and stop at
  // their times.
  void PlayRemaining(const VideoState& final_state);

  // The time of the next event, if any is left.
  std::optional<pc::Micros> NextAt() const;
  // The timeline's end, after any trailing wait.
  pc::Micros End() const { return script_.end; }
  // Whether there is a script at all, a lone wait included.
  bool Scripted() const { return !script_.events.empty() || script_.end != pc::Micros{}; }
  // The first snapshot that could not be written; none is taken after it.
  const std::string& SnapshotError() const { return snapshot_error_; }

 private:
  void Snap(const std::string& path, const VideoState& state);

  KeyScript script_;
  Recorder& recorder_;
  std::size_t next_ = 0;
  std::string snapshot_error_;
};

}  // namespace host
