// A display: shows the machine to a person or a test, feeds it keys (a
// person's, a key script's or both), and takes the script's snapshots, the
// recordings and the frame log on the way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/exit_status.h"
#include "host/frame_log.h"
#include "host/key_script.h"
#include "host/recorder.h"
#include "host/script_player.h"
#include "host/video_state.h"
#include "pc/driver.h"
#include "pc/machine.h"
#include "pc/run.h"

namespace host {

// Why a run ends with kOutOfMemory: the host's memory, not the program's heap.
inline constexpr std::string_view kOutOfMemoryMessage =
    "out of memory: the host could not allocate what the run needs";

class Display : public pc::Driver {
 public:
  explicit Display(KeyScript script, FrameLog* frame_log = nullptr)
      : player_(std::move(script), recorder_), frame_log_(frame_log) {}

  // Records the whole run into path, an animated PNG.
  void RecordWholeRun(std::filesystem::path path) { recorder_.RecordWholeRun(std::move(path)); }

  // Before the program's first instruction, inside the run: may end it.
  virtual void Start(pc::Machine& machine) { (void)machine; }
  // After Start: the whole run's recording begins. Ends the run if it cannot.
  void StartRecording(pc::Machine& machine);
  // After the program ended: the state it left is the last frame logged and
  // recorded and the subject of every snapshot still ahead; then the display
  // shows it and gives back whatever it took over. The frame log is closed
  // here; a write that fails there changes exit_code to kCannotWrite.
  void Finish(pc::Machine& machine, int& exit_code);

  // Why the host ended the run (a file it could not write, a script used up),
  // as one line; empty when the program ended on its own.
  const std::string& Problem() const { return problem_; }
  // Whether the host cut the run short (a signal, the way out, a file it
  // could not write) rather than the program ending it.
  bool EndedByHost() const { return ended_by_host_; }
  // The host cut the run short for why (the host ran out of memory, a file
  // it could not write); the first reason given is the one kept.
  void EndedBecause(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    ended_by_host_ = true;
  }

 protected:
  // Shows frame_, the final state, and restores what the display took over.
  virtual void Close(pc::Machine& machine, int exit_code) {
    (void)machine;
    (void)exit_code;
  }

  // Plays the script's events whose time has come.
  void PlayDue(pc::Machine& machine);
  // Samples the frame into frame_ for the frame log and the recordings.
  void SampleFrame(pc::Machine& machine);
  // frame_ was just sampled: a display that sounds the PC's beeps sounds
  // those it holds that are new.
  virtual void HearBeeps() {}
  // A frame log or a recording takes every frame, even those a display
  // catching up does not show.
  bool NeedsEveryFrame() const { return frame_log_ != nullptr || recorder_.Active(); }
  // Ends the run with status code, saying why.
  [[noreturn]] void EndRun(pc::Machine& machine, int code, std::string why);

  Recorder recorder_;  // before player_, which plays the script's recording into it
  ScriptPlayer player_;
  VideoState frame_;  // the frame last sampled; reused, so no allocation per frame

 private:
  FrameLog* frame_log_;
  std::string problem_;
  bool ended_by_host_ = false;
};

// The whole run: the display attached and started, the program, the final
// frame. Returns the exit status.
int RunOnDisplay(pc::Machine& machine, Display& display, const pc::Program& program);

}  // namespace host
