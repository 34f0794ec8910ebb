#include "host/web/display.h"

#include <chrono>

#include "host/headless.h"
#include "host/paced_display.h"
#include "host/web/canvas.h"
#include "host/web/dom_key.h"
#include "host/web/page.h"
#include "pc/bios_video.h"
#include "pc/machine.h"

namespace host::web {

namespace {

// While a run computes without waiting (catching up, a long DOS call, a key
// script in machine time) the browser gets the thread back this often, so
// the page paints and takes input.
constexpr auto kYieldSpan = std::chrono::milliseconds(16);

// When the browser last had the thread back.
class Yielder {
 public:
  bool Due() const { return std::chrono::steady_clock::now() - last_ >= kYieldSpan; }
  void Sleep(int timeout_ms) {
    page::Sleep(timeout_ms);
    last_ = std::chrono::steady_clock::now();
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

void TypeKey(pc::Machine& machine, const page::PressedKey& pressed) {
  const auto typed = KeyFor(pressed.Event());
  if (!typed) return;
  if (typed->ctrl_break) {
    machine.TypeCtrlBreak();
  } else {
    machine.TypeKey(typed->word);
  }
}

// A person at the page: the paced core, with the page's keys and canvas.
class PersonDisplay : public PacedDisplay {
 public:
  // The canvas draws the cursor, so a waiting program's picture can change at
  // each of its phase turns (the blink's come at every other one).
  PersonDisplay() : PacedDisplay(KeyScript{}, nullptr, pc::kCursorPhaseFrames) {}

  void Start(pc::Machine& machine) override {
    PacedDisplay::Start(machine);
    canvas_.Show(frame_);
  }

 protected:
  void WaitForInput(pc::Machine& machine, int timeout_ms) override {
    if (timeout_ms > 0 || yielder_.Due()) yielder_.Sleep(timeout_ms);
    if (page::StopRequested()) EndRun(machine, kWindowClosed, "");
    while (const auto pressed = page::TakeKey()) TypeKey(machine, *pressed);
  }

  void Present() override { canvas_.Show(frame_); }
  void WaitingForKey() override { page::SayWaiting(); }
  void Ring() override { page::Ring(pc::kBellFrequencyHz, pc::kBellLength.count / 1000.0); }

  void Close(pc::Machine& machine, int exit_code) override {
    (void)machine;
    (void)exit_code;
    canvas_.Show(frame_);  // the page DOS left for the prompt stays
  }

 private:
  Canvas canvas_;
  Yielder yielder_;
};

// A key script in machine time: the headless display's run, looked at now
// and then. The person's keys are not the script's and are dropped.
class ScriptDisplay : public HeadlessDisplay {
 public:
  using HeadlessDisplay::HeadlessDisplay;

  void Start(pc::Machine& machine) override {
    SampleVideo(machine, frame_);
    canvas_.Show(frame_);
  }
  void OnFrame(pc::Machine& machine) override {
    HeadlessDisplay::OnFrame(machine);
    Look(machine);
  }
  void OnIdle(pc::Machine& machine) override {
    Look(machine);
    HeadlessDisplay::OnIdle(machine);
  }
  void OnLongCall(pc::Machine& machine) override { Look(machine); }

 protected:
  void Close(pc::Machine& machine, int exit_code) override {
    (void)machine;
    (void)exit_code;
    canvas_.Show(frame_);
  }

 private:
  void Look(pc::Machine& machine) {
    if (!yielder_.Due()) return;
    SampleVideo(machine, frame_);
    canvas_.Show(frame_);
    yielder_.Sleep(0);
    if (page::StopRequested()) EndRun(machine, kWindowClosed, "");
    while (page::TakeKey()) {
    }
  }

  Canvas canvas_;
  Yielder yielder_;
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(KeyScript script) {
  if (script.events.empty() && script.end == pc::Micros{}) return std::make_unique<PersonDisplay>();
  return std::make_unique<ScriptDisplay>(std::move(script));
}

}  // namespace host::web
