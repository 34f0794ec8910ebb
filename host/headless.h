// The headless display: virtual time, scripted keys, snapshots and a frame log.
#pragma once

#include <string>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/script_player.h"

namespace host {

// The exit status of a run whose program waited for a key the script did not have.
inline constexpr int kScriptRanOut = 124;

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(KeyScript script, FrameLog* frame_log = nullptr)
      : player_(std::move(script)), frame_log_(frame_log) {}

  void OnFrame(pc::Machine& machine) override;
  void OnIdle(pc::Machine& machine) override;
  void Finish(pc::Machine& machine, int exit_code) override;

  bool ScriptRanOut() const { return ran_out_; }
  const std::string& SnapshotError() const { return player_.SnapshotError(); }

 private:
  ScriptPlayer player_;
  FrameLog* frame_log_;
  bool ran_out_ = false;
  VideoState frame_;  // reused for every frame edge
};

}  // namespace host
