// Plays a key script into a machine as machine time reaches each event.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/key_script.h"
#include "host/video_state.h"
#include "pc/machine.h"

namespace host {

class ScriptPlayer {
 public:
  explicit ScriptPlayer(KeyScript script) : script_(std::move(script)) {}

  // Types the keys and takes the snapshots whose time has come.
  void PlayDue(pc::Machine& machine);
  // After the program ended: every snapshot still ahead, of the state it left.
  void SnapRemaining(const VideoState& final_state);

  // The time of the next event, if any is left.
  std::optional<pc::Micros> NextAt() const;
  // The timeline's end, after any trailing wait.
  pc::Micros End() const { return script_.end; }
  // The first snapshot that could not be written; none is taken after it.
  const std::string& SnapshotError() const { return snapshot_error_; }

 private:
  void Snap(const std::string& path, const VideoState& state);

  KeyScript script_;
  std::size_t next_ = 0;
  std::string snapshot_error_;
};

}  // namespace host
