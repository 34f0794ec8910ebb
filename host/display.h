// A display: shows the machine to a person or a test, feeds it keys (a
// person's, a key script's or both), and takes the script's snapshots and the
// frame log on the way.
#pragma once

#include <string>

#include "host/exit_status.h"
#include "host/frame_log.h"
#include "host/key_script.h"
#include "host/script_player.h"
#include "host/video_state.h"
#include "pc/driver.h"
#include "pc/machine.h"
#include "pc/run.h"

namespace host {

class Display : public pc::Driver {
 public:
  explicit Display(KeyScript script, FrameLog* frame_log = nullptr)
      : player_(std::move(script)), frame_log_(frame_log) {}

  // Before the program's first instruction, inside the run: may end it.
  virtual void Start(pc::Machine& machine) { (void)machine; }
  // After the program ended: the state it left is the last frame logged and
  // the subject of every snapshot still ahead; then the display shows it and
  // gives back whatever it took over. A write that fails there changes
  // exit_code to kCannotWrite.
  void Finish(pc::Machine& machine, int& exit_code);

  // Why the host ended the run (a file it could not write, a script used up),
  // as one line; empty when the program ended on its own.
  const std::string& Problem() const { return problem_; }

 protected:
  // Shows frame_, the final state, and restores what the display took over.
  virtual void Close(pc::Machine& machine, int exit_code) {
    (void)machine;
    (void)exit_code;
  }

  // Types the script's keys and takes its snapshots whose time has come.
  void PlayDue(pc::Machine& machine);
  // Samples the frame into frame_ and writes its frame log line.
  void SampleFrame(pc::Machine& machine);
  bool LogsFrames() const { return frame_log_ != nullptr; }
  // Ends the run with status code, saying why.
  [[noreturn]] void EndRun(pc::Machine& machine, int code, std::string why);

  ScriptPlayer player_;
  VideoState frame_;  // the frame last sampled; reused, so no allocation per frame

 private:
  FrameLog* frame_log_;
  std::string problem_;
};

// The whole run: the display attached and started, the program, the final
// frame. Returns the exit status.
int RunOnDisplay(pc::Machine& machine, Display& display, const pc::Program& program);

}  // namespace host
