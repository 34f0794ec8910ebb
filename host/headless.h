// The headless display: virtual time, scripted keys, snapshots and a frame log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/display.h"
#include "host/frame_log.h"
#include "host/key_script.h"

namespace host {

// The exit status of a run whose program waited for a key the script did not have.
inline constexpr int kScriptRanOut = 124;

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(KeyScript script, FrameLog* frame_log = nullptr)
      : script_(std::move(script)), frame_log_(frame_log) {}

  void OnFrame(pc::Machine& machine) override;
  void OnIdle(pc::Machine& machine) override;
  void Finish(pc::Machine& machine, int exit_code) override;

  bool ScriptRanOut() const { return ran_out_; }
  // Snapshots that could not be written, for the caller to report.
  const std::string& SnapshotError() const { return snapshot_error_; }

 private:
  void Deliver(pc::Machine& machine, bool all);

  KeyScript script_;
  FrameLog* frame_log_;
  std::size_t next_event_ = 0;
  bool ran_out_ = false;
  VideoState frame_;  // reused for every frame edge
  std::string snapshot_error_;
};

}  // namespace host
