#include "host/terminal/display.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "host/script_player.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/input.h"
#include "host/terminal/pixel_renderer.h"
#include "host/terminal/probe.h"
#include "host/terminal/session.h"
#include "host/terminal/text_renderer.h"
#include "host/terminal/wall_clock.h"
#include "host/video_state.h"

namespace host::terminal {

namespace {

// A lone Escape is the key once nothing follows it for this long.
constexpr pc::Micros kEscapeTimeout = pc::MillisToMicros(30);
// A terminal that answers nothing at all is given up on after this.
constexpr int kProbeTimeoutMs = 500;
// The adapter's blink: 16 frames on, 16 off.
constexpr std::int64_t kBlinkFrames = 16;
using pc::kTextColumns;
using pc::kTextRows;
// Below this the picture would be a smudge.
constexpr int kMinPixelColumns = 16;
constexpr int kMinPixelRows = 6;

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(KeyScript script, FrameLog* frame_log, ColourDepth depth)
      : Display(std::move(script), frame_log), depth_(depth) {}

  void Start(pc::Machine& machine) override {
    session_.Open();
    const std::string typed = AskTerminal();
    session_.Size(columns_, rows_);
    wall_.Start(machine.Now());
    Deliver(machine, {reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()});
    SampleVideo(machine, frame_);
    Present();
  }

  void OnFrame(pc::Machine& machine) override {
    // Never ahead of the wall clock: wait for it, taking keys meanwhile.
    while (true) {
      const int wait_ms = wall_.MillisUntil(machine.Now());
      if (wait_ms == 0) break;
      TakeInput(machine, wait_ms);
    }
    TakeInput(machine, 0);
    HandleSignals(machine);
    PlayDue(machine);
    // A frame whose successor is already due on the wall is not drawn: the
    // run is catching up (after an idle sleep, or a slow terminal).
    const bool current = wall_.Now() < pc::FrameStart(machine.clock.Frame() + 1);
    if (!LogsFrames() && !current) return;
    SampleFrame(machine);
    if (current) Present();
  }

  void OnIdle(pc::Machine& machine) override {
    HandleSignals(machine);
    PlayDue(machine);
    // The program waits for a key, so nothing on screen changes but the blink
    // phase: sleep to its next turn, a byte, a signal or a scripted event,
    // then bring machine time up to the wall.
    const std::int64_t next_blink = (machine.clock.Frame() / kBlinkFrames + 1) * kBlinkFrames;
    int wait_ms = wall_.MillisUntil(pc::FrameStart(next_blink));
    if (decoder_.Pending()) {
      wait_ms = std::min(wait_ms, wall_.MillisUntil(last_byte_ + kEscapeTimeout));
    }
    if (const auto next = player_.NextAt()) wait_ms = std::min(wait_ms, wall_.MillisUntil(*next));
    TakeInput(machine, wait_ms);
    HandleSignals(machine);
    const pc::Micros wall = wall_.Now();
    if (wall > machine.Now()) machine.Delay(wall - machine.Now());
  }

  void Close(pc::Machine& machine, int exit_code) override {
    (void)machine;
    (void)exit_code;
    session_.Close();
    if (frame_.IsText()) {
      // What DOS leaves for the prompt: the page down to the cursor's row.
      VideoState shown = frame_;
      shown.blink_on = true;
      TermGrid page;
      ComposeTextPicture(shown, depth_, page);
      std::string out;
      EncodeFinalPage(page, out);
      session_.Write(out);
    }
  }

 private:
  // The terminal's own word on 24-bit colour and the kitty keyboard protocol,
  // when its output is a terminal that can answer. The keys typed meanwhile.
  std::string AskTerminal() {
    if (::isatty(STDOUT_FILENO) == 0) return {};
    const ProbeResult probe =
        RunProbe(session_, depth_ != ColourDepth::kTrueColour, kProbeTimeoutMs);
    if (probe.true_colour) depth_ = ColourDepth::kTrueColour;
    if (probe.kitty_keyboard) session_.EnableKittyKeys();
    return probe.typed;
  }

  void TakeInput(pc::Machine& machine, int timeout_ms) {
    std::array<std::uint8_t, 256> buffer{};
    const std::size_t n = session_.Read(buffer, timeout_ms);
    Deliver(machine, std::span<const std::uint8_t>(buffer).first(n));
  }

  void Deliver(pc::Machine& machine, std::span<const std::uint8_t> bytes) {
    const pc::Micros now = wall_.Now();
    events_.clear();
    for (const std::uint8_t byte : bytes) decoder_.Feed(byte, events_);
    if (!bytes.empty()) last_byte_ = now;
    if (decoder_.Pending() && now - last_byte_ >= kEscapeTimeout) decoder_.TimedOut(events_);
    for (const InputEvent& event : events_) {
      switch (event.kind) {
        case InputEvent::Kind::kKey:
          machine.TypeKey(event.key_word);
          break;
        case InputEvent::Kind::kCtrlBreak:
          machine.TypeCtrlBreak();
          break;
        case InputEvent::Kind::kSuspend:
          Suspend();
          break;
      }
    }
  }

  void HandleSignals(pc::Machine& machine) {
    const PendingSignals signals = TerminalSession::TakeSignals();
    if (signals.terminate != 0) machine.Exit(128 + signals.terminate);
    if (signals.interrupt) machine.TypeCtrlBreak();
    if (signals.suspend) Suspend();
    if (signals.resize || signals.resumed) {
      if (signals.resumed) session_.Reenter();
      session_.Size(columns_, rows_);
      ForgetScreen();
    }
  }

  void Suspend() {
    const pc::Micros before = wall_.Now();
    session_.Suspend();
    wall_.Skip(wall_.Now() - before);
    session_.Size(columns_, rows_);
    ForgetScreen();
  }

  void ForgetScreen() {
    screen_ = TerminalScreen{};
    notice_.clear();
  }

  void ShowNotice(const std::string& text) {
    const std::string key = text + "@" + std::to_string(columns_) + "x" + std::to_string(rows_);
    if (notice_ == key) return;
    notice_ = key;
    std::string out;
    EncodeNotice(text, columns_, rows_, screen_, out);
    session_.Write(Synchronized(out));
  }

  void Present() {
    if (frame_.IsText()) {
      if (columns_ < kTextColumns || rows_ < kTextRows) {
        ShowNotice("Make the terminal at least 80x25 (now " + std::to_string(columns_) + "x" +
                   std::to_string(rows_) + ")");
        return;
      }
      ComposeTextPicture(frame_, depth_, picture_);
    } else {
      if (columns_ < kMinPixelColumns || rows_ < kMinPixelRows) {
        ShowNotice("Make the terminal larger");
        return;
      }
      // The picture is redrawn only when the pixels, colours or size changed.
      if (!screen_.known || frame_.shown != last_pixels_ || frame_.dac != last_dac_) {
        pixels_.Compose(frame_, columns_, rows_, depth_, picture_);
        last_pixels_ = frame_.shown;
        last_dac_ = frame_.dac;
      }
    }
    notice_.clear();
    std::string out;
    EncodeFrame(picture_, screen_, out);
    if (!out.empty()) session_.Write(Synchronized(out));
  }

  ColourDepth depth_;
  TerminalSession session_;
  WallClock wall_;
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;
  pc::Micros last_byte_{};
  int columns_ = kTextColumns;
  int rows_ = kTextRows;
  TermGrid picture_;
  TerminalScreen screen_;
  PixelRenderer pixels_;
  std::vector<std::uint8_t> last_pixels_;
  pc::Dac last_dac_{};
  std::string notice_;  // the notice on screen and the size it was drawn for
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log, std::string& error) {
  if (!TerminalSession::Usable(error)) return nullptr;
  const ColourDepth depth = DetectColourDepth(std::getenv("COLORTERM"), std::getenv("TERM"));
  return std::make_unique<TerminalDisplay>(std::move(script), frame_log, depth);
}

}  // namespace host::terminal
