#include "host/window/display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/paced_display.h"
#include "host/rasteriser.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/colour.h"
#include "host/terminal/text_renderer.h"
#include "host/window/module.h"
#include "pc/bios_video.h"
#include "pc/key_press.h"
#include "pc/keyboard.h"

namespace host::window {

namespace {

class WindowDisplay : public PacedDisplay {
 public:
  // The window draws the cursor, so a waiting program's picture can change
  // at each of its phase turns (the blink's come at every other one).
  // Without a script of its own the run holds the final page for the person.
  WindowDisplay(std::unique_ptr<WindowPort> window, std::string_view title, KeyScript script,
                FrameLog* frame_log, bool print_final_page)
      : PacedDisplay(std::move(script), frame_log, pc::kCursorPhaseFrames,
                     [&port = *window] { return port.Now(); }),
        window_(std::move(window)),
        title_(title),
        print_final_page_(print_final_page) {}

  void Start(pc::Machine& machine) override {
    holds_final_page_ = !player_.Scripted();
    PacedDisplay::Start(machine);
    Show();
  }

  void Close(pc::Machine& machine, int exit_code) override {
    Show();
    // The program ended on its own, in front of a person: its last page stays
    // up for them, as DOS left it for the prompt, until a key or a close.
    if (holds_final_page_ && !closed_ && Problem().empty()) {
      window_->SetTitle(title_ + ": ended with status " + std::to_string(exit_code) +
                        "; a key closes");
      HoldFinalFrame(machine);
    }
    window_.reset();  // the window goes before the prompt comes back
    if (print_final_page_ && frame_.IsText()) PrintFinalPage();
  }

 protected:
  void WaitForInput(pc::Machine& machine, int timeout_ms) override {
    events_.clear();
    window_->WaitForEvents(timeout_ms, events_);
    for (const WindowEvent& event : events_) Handle(machine, event);
  }

  bool WaitWhileHeld(int timeout_ms) override {
    events_.clear();
    window_->WaitForEvents(timeout_ms, events_);
    for (const WindowEvent& event : events_) {
      if (event.kind == WindowEvent::Kind::kRedraw) {
        Redraw();
      } else {
        return false;  // a key or a close
      }
    }
    return true;
  }

  // Shown now, or held until the screen under the window next refreshes.
  void Present() override {
    pending_ = redraw_ || !SameFrame(frame_, shown_);
    ShowOrMillisToWait();
  }

  int ActOnDue(pc::Machine& machine) override {
    (void)machine;
    return ShowOrMillisToWait();
  }

  void Ring() override { window_->PlayTone(pc::kBellFrequencyHz, pc::kBellLength.count); }

 private:
  // Shows the latest frame if it differs from the window's and the screen
  // has refreshed since the last show. The milliseconds until it may be
  // shown, or kNothingDue when nothing waits.
  int ShowOrMillisToWait() {
    if (!pending_) return kNothingDue;
    if (const int wait_ms = Wall().MillisUntil(next_show_); wait_ms > 0) return wait_ms;
    Show();
    return kNothingDue;
  }

  void Show() {
    if (redraw_ && has_shown_ && SameFrame(frame_, shown_)) {
      window_->ShowAgain();
    } else {
      Rasterise(frame_, rgb_);
      window_->Show(rgb_.rgb, rgb_.width, rgb_.height);
      shown_ = frame_;
      has_shown_ = true;
    }
    redraw_ = false;
    pending_ = false;
    next_show_ = Wall().Now() + pc::Micros{window_->RefreshPeriodUs()};
  }

  void Handle(pc::Machine& machine, const WindowEvent& event) {
    switch (event.kind) {
      case WindowEvent::Kind::kPress:
        if (const auto word = pc::BiosKeyWord(event.press)) machine.TypeKey(*word);
        return;
      case WindowEvent::Kind::kCharacter:
        // Only what a US PC keyboard has: other characters are skipped.
        if (const auto word = pc::key_word::ForCharacter(event.character)) machine.TypeKey(*word);
        return;
      case WindowEvent::Kind::kCtrlBreak:
        machine.TypeCtrlBreak();
        return;
      case WindowEvent::Kind::kRedraw:
        Redraw();
        return;
      case WindowEvent::Kind::kClosed:
        closed_ = true;
        EndRun(machine, kWindowClosed, "");
    }
  }

  void Redraw() {
    redraw_ = true;
    pending_ = true;
  }

  // What DOS leaves for the prompt: the page down to the cursor's row.
  void PrintFinalPage() const {
    VideoState page_state = frame_;
    page_state.blink_on = true;
    const terminal::ColourDepth depth =
        terminal::DetectColourDepth(std::getenv("COLORTERM"), std::getenv("TERM"));
    terminal::TermGrid page;
    terminal::ComposeTextPicture(page_state, depth, page);
    std::string out;
    terminal::EncodeFinalPage(page, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }

  std::unique_ptr<WindowPort> window_;
  std::string title_;
  bool print_final_page_;
  bool holds_final_page_ = false;
  bool closed_ = false;  // the person closed the window during the run
  std::vector<WindowEvent> events_;
  RgbFrame rgb_;
  VideoState shown_;  // the frame the window shows
  bool has_shown_ = false;
  bool pending_ = false;    // frame_ waits to be shown
  bool redraw_ = false;     // the window needs drawing again, uncovered or resized
  pc::Micros next_show_{};  // the next refresh of the screen, on the wall
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log, std::string_view title,
                                     std::string& error) {
  std::unique_ptr<WindowPort> window = OpenWindow(title, error);
  if (window == nullptr) return nullptr;
  return MakeDisplayOn(std::move(window), title, std::move(script), frame_log,
                       ::isatty(STDOUT_FILENO) != 0);
}

std::unique_ptr<Display> MakeDisplayOn(std::unique_ptr<WindowPort> window, std::string_view title,
                                       KeyScript script, FrameLog* frame_log,
                                       bool print_final_page) {
  return std::make_unique<WindowDisplay>(std::move(window), title, std::move(script), frame_log,
                                         print_final_page);
}

}  // namespace host::window
