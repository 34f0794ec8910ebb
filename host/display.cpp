/*
 * Connects a Display to a machine's run and to its outputs: the script player, the whole-run
 * recorder and the optional frame log. Each step that writes (PlayDue, StartRecording,
 * SampleFrame) checks for a write error straight after and ends the run with kCannotWrite through
 * EndRun, which keeps the reason and then exits the machine. RunOnDisplay attaches the display,
 * runs Start, StartRecording and the program inside pc::Run, detaches it, and calls Finish.
 */
#include "host/display.h"

#include <new>

namespace host {

void Display::PlayDue(pc::Machine& machine) {
  player_.PlayDue(machine);
  // EndRun does not return, so when both fail only the snapshot's reason is given.
  if (!player_.SnapshotError().empty()) EndRun(machine, kCannotWrite, player_.SnapshotError());
  if (!recorder_.Error().empty()) EndRun(machine, kCannotWrite, recorder_.Error());
}

void Display::StartRecording(pc::Machine& machine) {
  recorder_.StartRun(SampleVideo(machine), machine.Now());
  if (!recorder_.Error().empty()) EndRun(machine, kCannotWrite, recorder_.Error());
}

void Display::SampleFrame(pc::Machine& machine) {
  SampleVideo(machine, frame_);
  if (frame_log_ != nullptr) {
    frame_log_->Present(frame_);
    if (!frame_log_->Good()) EndRun(machine, kCannotWrite, frame_log_->WriteError());
  }
  recorder_.Present(frame_);
  if (!recorder_.Error().empty()) EndRun(machine, kCannotWrite, recorder_.Error());
}

void Display::EndRun(pc::Machine& machine, int code, std::string why) {
  EndedBecause(std::move(why));
  machine.Exit(code);
}

void Display::Finish(pc::Machine& machine, int& exit_code) {
  machine.video.LatchFrame();
  SampleVideo(machine, frame_);
  if (frame_log_ != nullptr) frame_log_->Present(frame_);
  player_.PlayRemaining(frame_);
  recorder_.EndAll(machine.Now());
  // A frame log that exists is closed here even when a reason is already kept, so its buffered
  // lines are still written.
  const bool log_written = frame_log_ == nullptr || frame_log_->Close();
  // Only a run with no reason yet takes one: a snapshot error is preferred to a recorder error,
  // which is preferred to a failed log. Any of them changes exit_code to kCannotWrite.
  if (problem_.empty()) {
    if (!player_.SnapshotError().empty()) {
      problem_ = player_.SnapshotError();
    } else if (!recorder_.Error().empty()) {
      problem_ = recorder_.Error();
    } else if (!log_written) {
      problem_ = frame_log_->WriteError();
    }
    if (!problem_.empty()) exit_code = kCannotWrite;
  }
  HearBeeps();
  Close(machine, exit_code);
}

int RunOnDisplay(pc::Machine& machine, Display& display, const pc::Program& program) {
  machine.AttachDriver(&display);
  int code = 0;
  try {
    // Start and StartRecording run inside pc::Run, before the program, so an EndRun from either
    // ends the run the way the program's own exit does.
    code = pc::Run(machine, [&display, &program](pc::Machine& m) {
      display.Start(m);
      display.StartRecording(m);
      program(m);
    });
  } catch (const std::bad_alloc&) {
    // What the host allocated for the program (a directory's listing, a
    // recording) is freed on the way out; the display still shows the end.
    display.EndedBecause(std::string(kOutOfMemoryMessage));
    code = kOutOfMemory;
  }
  machine.AttachDriver(nullptr);
  display.Finish(machine, code);
  return code;
}

}  // namespace host
