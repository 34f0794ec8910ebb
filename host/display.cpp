#include "host/display.h"

namespace host {

void Display::PlayDue(pc::Machine& machine) {
  player_.PlayDue(machine);
  if (!player_.SnapshotError().empty()) EndRun(machine, kCannotWrite, player_.SnapshotError());
}

void Display::SampleFrame(pc::Machine& machine) {
  SampleVideo(machine, frame_);
  if (frame_log_ == nullptr) return;
  frame_log_->Present(frame_);
  if (!frame_log_->Good()) EndRun(machine, kCannotWrite, frame_log_->WriteError());
}

void Display::EndRun(pc::Machine& machine, int code, std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
  machine.Exit(code);
}

void Display::Finish(pc::Machine& machine, int& exit_code) {
  machine.video.LatchFrame();
  SampleVideo(machine, frame_);
  if (frame_log_ != nullptr) frame_log_->Present(frame_);
  player_.SnapRemaining(frame_);
  if (problem_.empty()) {
    if (!player_.SnapshotError().empty()) {
      problem_ = player_.SnapshotError();
    } else if (frame_log_ != nullptr && !frame_log_->Flush()) {
      problem_ = frame_log_->WriteError();
    }
    if (!problem_.empty()) exit_code = kCannotWrite;
  }
  Close(machine, exit_code);
}

int RunOnDisplay(pc::Machine& machine, Display& display, const pc::Program& program) {
  machine.AttachDriver(&display);
  int code = pc::Run(machine, [&display, &program](pc::Machine& m) {
    display.Start(m);
    program(m);
  });
  machine.AttachDriver(nullptr);
  display.Finish(machine, code);
  return code;
}

}  // namespace host
