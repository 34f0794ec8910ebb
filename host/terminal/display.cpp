#include "host/terminal/display.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "host/paced_display.h"
#include "host/script_player.h"
#include "host/terminal/image_renderer.h"
#include "host/terminal/input.h"
#include "host/terminal/probe.h"
#include "host/terminal/session.h"
#include "host/terminal/size_limits.h"
#include "host/terminal/symbol_renderer.h"
#include "host/terminal/terminal_type.h"
#include "host/terminal/text_renderer.h"
#include "host/video_state.h"

namespace host::terminal {

namespace {

// A lone Escape is the key once nothing follows it for this long.
constexpr pc::Micros kEscapeTimeout = pc::MillisToMicros(30);
// A terminal that answers nothing at all is given up on after this.
constexpr int kProbeTimeoutMs = 500;
// Below this the picture would be a smudge.
constexpr int kMinPixelColumns = 16;
constexpr int kMinPixelRows = 6;
constexpr pc::Micros kEscapeHatchSpan = pc::MillisToMicros(kEscapeHatchSpanMs);

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class TerminalDisplay : public PacedDisplay {
 public:
  // The terminal shows its own cursor, blinking by itself: a waiting
  // program's picture changes only with the characters' blink.
  TerminalDisplay(std::unique_ptr<TerminalPort> owned, TerminalPort& terminal, TerminalLook look,
                  KeyScript script, FrameLog* frame_log)
      : PacedDisplay(std::move(script), frame_log, pc::kBlinkPhaseFrames,
                     [&terminal] { return terminal.Now(); }),
        owned_(std::move(owned)),
        terminal_(terminal),
        look_(look) {}

  void Start(pc::Machine& machine) override {
    terminal_.Open();
    ReadSize();
    const std::string typed = AskTerminal();
    HandleSignals(machine);
    ChoosePictures();
    // Nothing is drawn yet: the first picture is the one the program draws.
    PacedDisplay::Start(machine);
    Deliver(machine, Bytes(typed));
  }

  void Close(pc::Machine& machine, int exit_code) override {
    (void)machine;
    (void)exit_code;
    if (terminal_.HungUp()) {
      // Nobody is there to see anything: the modes are put back, nothing is sent.
      terminal_.Close();
      return;
    }
    if (image_shown_) {
      // Nothing of the picture stays behind, on this screen or the next.
      std::string out;
      TakeDownPicture(out);
      terminal_.Write(out + "\x1b[0m\x1b[2J");
    }
    terminal_.Close();
    if (frame_.IsText()) {
      // What DOS leaves for the prompt: the page down to the cursor's row.
      // A run cut short left no place for it: it starts on a fresh line.
      VideoState shown = frame_;
      shown.blink_on = true;
      TermGrid page;
      ComposeTextPicture(shown, look_.depth, page);
      page.charset = look_.charset;
      std::string out;
      EncodeFinalPage(page, out, columns_,
                      EndedByHost() ? PromptPlace::kBelow : PromptPlace::kAtCursor);
      terminal_.Write(out);
    }
  }

 protected:
  void WaitForInput(pc::Machine& machine, int timeout_ms) override {
    std::array<std::uint8_t, 256> buffer{};
    const std::size_t n = terminal_.Read(buffer, timeout_ms);
    EndIfHungUp(machine);
    Deliver(machine, std::span<const std::uint8_t>(buffer).first(n));
  }

  // A lone Escape is the key once nothing has followed it for a while.
  int ActOnDue(pc::Machine& machine) override {
    if (!decoder_.Pending()) return kNothingDue;
    const int wait_ms = Wall().MillisUntil(last_byte_ + kEscapeTimeout);
    if (wait_ms > 0) return wait_ms;
    Deliver(machine, {});
    return kNothingDue;
  }

  void HandleSignals(pc::Machine& machine) override {
    EndIfHungUp(machine);
    const PendingSignals signals = terminal_.TakeSignals();
    if (signals.terminate != 0) EndRun(machine, EndedBySignal(signals.terminate), "");
    if (signals.suspend) Suspend();
    if (signals.resize || signals.resumed) {
      if (signals.resumed) terminal_.Reenter();
      ReadSize();
      RemeasureCell();
      ForgetScreen();
    }
  }

  // The PC's bell is the terminal's.
  void Ring() override { terminal_.Write("\a"); }

  void Present() override {
    if (NeedsNotice()) {
      ShowNotice();
      return;
    }
    if (!frame_.IsText() && image_ != nullptr) {
      const ImageFit fit = FitImage(columns_, rows_, look_.cell, image_->SparesLastRow());
      if (fit.width_px > 0) {
        PresentImage(fit);
        return;
      }
    }
    std::string out;
    if (image_shown_) {
      // Text, or symbols where the picture no longer fits, replace it whole.
      TakeDownPicture(out);
      screen_ = TerminalScreen{};
    }
    if (frame_.IsText()) {
      ComposeTextPicture(frame_, look_.depth, picture_);
      FitTextPicture(columns_, rows_, picture_);
    } else if (!screen_.known || frame_.shown != last_pixels_ || frame_.dac != last_dac_) {
      // The picture is redrawn only when the pixels, colours or size changed.
      symbols_.Compose(frame_, columns_, rows_, look_.depth, look_.charset, picture_);
      last_pixels_ = frame_.shown;
      last_dac_ = frame_.dac;
    }
    picture_.charset = look_.charset;
    picture_.shifts_cells = look_.shifts_cells;
    notice_.clear();
    EncodeFrame(picture_, screen_, out);
    if (!out.empty()) terminal_.Write(Synchronized(out));
  }

 private:
  // The terminal's own word on 24-bit colour and the kitty keyboard protocol,
  // when it can answer. The keys typed meanwhile.
  std::string AskTerminal() {
    if (!terminal_.CanAnswer()) return {};
    // The graphics query only where its answer could count.
    const PixelEnvironment& env = look_.pixels;
    const bool ask_graphics =
        env.request == PixelRequest::kAuto && !env.in_tmux && !env.in_screen && !env.linux_console;
    const ProbeResult probe =
        RunProbe(terminal_, look_.depth != ColourDepth::kTrueColour, kProbeTimeoutMs, ask_graphics);
    if (probe.true_colour) look_.depth = ColourDepth::kTrueColour;
    if (probe.kitty_keyboard) terminal_.EnableKittyKeys();
    look_.abilities.sixel = look_.abilities.sixel || probe.sixel;
    look_.abilities.kitty_graphics = look_.abilities.kitty_graphics || probe.kitty_graphics;
    if (!IsBelievableCell(look_.cell)) {
      look_.cell = CellSizeFrom(probe.cell, probe.text_area, reported_columns_, reported_rows_);
    }
    return probe.typed;
  }

  // Pixels where the terminal shows them; a cell size from its answers, the
  // kernel, or a guess the terminal is asked to scale to (never for sixel,
  // which cannot scale: unforced, it falls back to symbols).
  void ChoosePictures() {
    const std::optional<PixelProtocol> protocol =
        ChoosePixelProtocol(look_.pixels, look_.abilities);
    if (!protocol) return;
    if (!IsBelievableCell(look_.cell)) {
      look_.cell = CellSizeFrom({}, terminal_.AreaPixels(), reported_columns_, reported_rows_);
    }
    if (!IsBelievableCell(look_.cell)) {
      if (*protocol == PixelProtocol::kSixel && look_.pixels.request == PixelRequest::kAuto) return;
      look_.cell = kGuessedCell;
      cell_guessed_ = true;
    }
    image_ = std::make_unique<ImageRenderer>(*protocol, look_.pixels.in_tmux);
  }

  void Deliver(pc::Machine& machine, std::span<const std::uint8_t> bytes) {
    const pc::Micros now = Wall().Now();
    events_.clear();
    for (const std::uint8_t byte : bytes) decoder_.Feed(byte, events_);
    if (!bytes.empty()) last_byte_ = now;
    if (decoder_.Pending() && now - last_byte_ >= kEscapeTimeout) decoder_.TimedOut(events_);
    // Keys typed while a notice hides the program never reach it.
    const bool hidden = NeedsNotice();
    for (const InputEvent& event : events_) {
      switch (event.kind) {
        case InputEvent::Kind::kKey:
          if (!hidden) TypeKey(machine, event.key_word);
          break;
        case InputEvent::Kind::kCtrlBreak:
          CountCtrlC(machine, now);
          if (!hidden) machine.TypeCtrlBreak();
          break;
        case InputEvent::Kind::kSuspend:
          Suspend();
          break;
      }
    }
  }

  void TypeKey(pc::Machine& machine, std::uint16_t word) {
    // The program took every key: a later overflow is a new burst.
    if (machine.keyboard.Empty()) bell_rung_ = false;
    if (machine.TypeKey(word)) return;
    // The BIOS beeps at a key it has no room for; once a burst is enough.
    if (!bell_rung_) terminal_.Write("\a");
    bell_rung_ = true;
  }

  // The way out that needs no knowledge of the program: Ctrl-C pressed
  // three times within two seconds.
  void CountCtrlC(pc::Machine& machine, pc::Micros now) {
    ctrl_c_times_.push_back(now);
    while (ctrl_c_times_.size() > static_cast<std::size_t>(kEscapeHatchPresses)) {
      ctrl_c_times_.pop_front();
    }
    if (ctrl_c_times_.size() == static_cast<std::size_t>(kEscapeHatchPresses) &&
        now - ctrl_c_times_.front() <= kEscapeHatchSpan) {
      EndRun(machine, kEscapeHatch, "");
    }
  }

  // A new font size comes as a resize: the kernel's window size in pixels,
  // where the terminal keeps it, gives the new cell.
  void RemeasureCell() {
    if (image_ == nullptr || cell_guessed_) return;
    const PixelSize cell =
        CellSizeFrom({}, terminal_.AreaPixels(), reported_columns_, reported_rows_);
    if (cell.Known()) look_.cell = cell;
  }

  // The terminal's size as reported (the cell is shared out of it) and as
  // laid out: never beyond what the display believes a terminal can be.
  void ReadSize() {
    terminal_.Size(reported_columns_, reported_rows_);
    columns_ = reported_columns_;
    rows_ = reported_rows_;
    BelieveTerminalSize(columns_, rows_);
  }

  // The terminal went away (end of input, a hangup): the run ends as a
  // hangup's signal would end it.
  void EndIfHungUp(pc::Machine& machine) {
    if (terminal_.HungUp()) machine.Exit(EndedBySignal(SIGHUP));
  }

  void Suspend() {
    const pc::Micros before = Wall().Now();
    terminal_.Suspend();
    Wall().Skip(Wall().Now() - before);
    ReadSize();
    ForgetScreen();
  }

  void ForgetScreen() {
    screen_ = TerminalScreen{};
    notice_.clear();
  }

  bool NeedsNotice() const {
    if (frame_.IsText()) return columns_ < kMinTextColumns || rows_ < kMinTextRows;
    return columns_ < kMinPixelColumns || rows_ < kMinPixelRows;
  }

  void ShowNotice() {
    const std::string size = "(now " + std::to_string(columns_) + "x" + std::to_string(rows_) + ")";
    const std::string text =
        (frame_.IsText() ? "Make the terminal at least 80x24 " : "Make the terminal larger ") +
        size + "\nCtrl-C three times quits";
    if (notice_ == text) return;
    notice_ = text;
    std::string out;
    TakeDownPicture(out);
    EncodeNotice(text, columns_, rows_, screen_, out);
    terminal_.Write(Synchronized(out));
  }

  // The screen black around the picture; the picture sent again only when
  // its pixels, colours or place changed.
  void PresentImage(const ImageFit& fit) {
    const bool moved = !image_shown_ || !screen_.known || fit != image_fit_;
    if (!moved && frame_.shown == last_pixels_ && frame_.dac == last_dac_) return;
    notice_.clear();
    std::string out;
    if (moved) {
      picture_ = TermGrid{};
      picture_.columns = columns_;
      picture_.rows = rows_;
      picture_.depth = look_.depth;
      picture_.charset = look_.charset;
      const std::uint32_t black = TerminalColour(Rgb{}, look_.depth);
      picture_.cells.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                            TermCell{U' ', black, black});
      EncodeFrame(picture_, screen_, out);
      image_->Forget();
    }
    image_->Draw(frame_, fit, cell_guessed_, out);
    // Where the picture leaves the cursor is the terminal's business.
    screen_.cursor_column = 0;
    screen_.cursor_row = 0;
    image_shown_ = true;
    image_fit_ = fit;
    last_pixels_ = frame_.shown;
    last_dac_ = frame_.dac;
    // Nothing when the picture looks as it did (a fade's black levels).
    if (!out.empty()) terminal_.Write(Synchronized(out));
  }

  // Kitty keeps its image until told; the other protocols' pictures go when
  // the cells under them are cleared, which the caller does next.
  void TakeDownPicture(std::string& out) {
    if (!image_shown_) return;
    image_->AppendRemove(out);
    image_shown_ = false;
  }

  std::unique_ptr<TerminalPort> owned_;  // the session, when the display made it
  TerminalPort& terminal_;
  TerminalLook look_;
  KeyDecoder decoder_;
  std::vector<InputEvent> events_;
  pc::Micros last_byte_{};
  std::deque<pc::Micros> ctrl_c_times_;
  bool bell_rung_ = false;
  int reported_columns_ = pc::kTextColumns;
  int reported_rows_ = pc::kTextRows;
  int columns_ = pc::kTextColumns;  // as laid out
  int rows_ = pc::kTextRows;
  TermGrid picture_;
  TerminalScreen screen_;
  SymbolRenderer symbols_;
  std::unique_ptr<ImageRenderer> image_;  // when the terminal shows real pixels
  bool cell_guessed_ = false;
  bool image_shown_ = false;
  ImageFit image_fit_;
  std::vector<std::uint8_t> last_pixels_;
  pc::Dac last_dac_{};
  std::string notice_;  // the notice on screen, its size included
};

}  // namespace

TerminalLook LookFromEnvironment() {
  TerminalLook look;
  look.depth = DetectColourDepth(std::getenv("COLORTERM"), std::getenv("TERM"));
  look.charset = LocaleIsUtf8() ? Charset::kUtf8 : Charset::kAscii;
  look.shifts_cells = CanShiftCells(std::getenv("TERM"));
  return look;
}

std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log,
                                     std::optional<PixelRequest> pixels, std::string& error) {
  if (!TerminalSession::Usable(error)) return nullptr;
  TerminalLook look = LookFromEnvironment();
  if (!ReadPixelEnvironment(pixels, look.pixels, error)) return nullptr;
  auto session = std::make_unique<TerminalSession>();
  TerminalPort& terminal = *session;
  return std::make_unique<TerminalDisplay>(std::move(session), terminal, look, std::move(script),
                                           frame_log);
}

std::unique_ptr<Display> MakeDisplayOn(TerminalPort& terminal, TerminalLook look, KeyScript script,
                                       FrameLog* frame_log) {
  return std::make_unique<TerminalDisplay>(nullptr, terminal, look, std::move(script), frame_log);
}

}  // namespace host::terminal
