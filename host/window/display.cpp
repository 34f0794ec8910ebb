#include "host/window/display.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "host/paced_display.h"
#include "host/rasteriser.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/colour.h"
#include "host/terminal/text_renderer.h"
#include "host/window/canvas.h"
#include "pc/key_press.h"
#include "pc/keyboard.h"

namespace host::window {

namespace {

using pc::BiosKeyWord;
using pc::KeyPress;
using pc::PcKey;

bool AltHeld(Uint16 mod) {
  // AltGr types characters on many layouts: it is not Alt.
  return (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
}

std::optional<PcKey> NamedKey(SDL_Keycode sym, bool num_lock) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PcKey::kEnter;
    case SDLK_ESCAPE:
      return PcKey::kEscape;
    case SDLK_BACKSPACE:
      return PcKey::kBackspace;
    case SDLK_TAB:
      return PcKey::kTab;
    case SDLK_SPACE:
      return PcKey::kSpace;
    case SDLK_UP:
      return PcKey::kUp;
    case SDLK_DOWN:
      return PcKey::kDown;
    case SDLK_LEFT:
      return PcKey::kLeft;
    case SDLK_RIGHT:
      return PcKey::kRight;
    case SDLK_HOME:
      return PcKey::kHome;
    case SDLK_END:
      return PcKey::kEnd;
    case SDLK_PAGEUP:
      return PcKey::kPgUp;
    case SDLK_PAGEDOWN:
      return PcKey::kPgDn;
    case SDLK_INSERT:
      return PcKey::kIns;
    case SDLK_DELETE:
      return PcKey::kDel;
    default:
      break;
  }
  if (num_lock) return std::nullopt;  // the keypad types digits, as text
  switch (sym) {
    case SDLK_KP_8:
      return PcKey::kUp;
    case SDLK_KP_2:
      return PcKey::kDown;
    case SDLK_KP_4:
      return PcKey::kLeft;
    case SDLK_KP_6:
      return PcKey::kRight;
    case SDLK_KP_7:
      return PcKey::kHome;
    case SDLK_KP_1:
      return PcKey::kEnd;
    case SDLK_KP_9:
      return PcKey::kPgUp;
    case SDLK_KP_3:
      return PcKey::kPgDn;
    case SDLK_KP_0:
      return PcKey::kIns;
    case SDLK_KP_PERIOD:
      return PcKey::kDel;
    default:
      return std::nullopt;
  }
}

// A key event as a press of a PC key, by the key's meaning in the person's layout.
std::optional<KeyPress> PressFor(const SDL_Keysym& key) {
  KeyPress press;
  press.shift = (key.mod & KMOD_SHIFT) != 0;
  press.ctrl = (key.mod & KMOD_CTRL) != 0;
  press.alt = AltHeld(key.mod);
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    press.key = PcKey::kLetter;
    press.character = static_cast<char>(key.sym);
  } else if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
    press.key = PcKey::kDigit;
    press.character = static_cast<char>(key.sym);
  } else if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
    press.key = PcKey::kFunction;
    press.function = static_cast<int>(key.sym - SDLK_F1) + 1;
  } else if (const auto named = NamedKey(key.sym, (key.mod & KMOD_NUM) != 0)) {
    press.key = *named;
  } else {
    return std::nullopt;
  }
  return press;
}

class WindowDisplay : public PacedDisplay {
 public:
  // The window draws the cursor, so a waiting program's picture can change
  // at each of its phase turns (the blink's come at every other one).
  WindowDisplay(KeyScript script, FrameLog* frame_log)
      : PacedDisplay(std::move(script), frame_log, pc::kCursorPhaseFrames) {}

  bool Open(std::string_view title, std::string& error) { return canvas_->Open(title, error); }

  void Start(pc::Machine& machine) override {
    PacedDisplay::Start(machine);
    Show();
  }

  void Close(pc::Machine& machine, int exit_code) override {
    (void)machine;
    (void)exit_code;
    Show();
    canvas_.reset();  // the window goes before the prompt comes back
    if (frame_.IsText() && ::isatty(STDOUT_FILENO) != 0) PrintFinalPage();
  }

 protected:
  void WaitForInput(pc::Machine& machine, int timeout_ms) override {
    SDL_Event event;
    if (timeout_ms > 0 && SDL_WaitEventTimeout(&event, timeout_ms) != 0) Handle(machine, event);
    while (SDL_PollEvent(&event) != 0) Handle(machine, event);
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
    if (canvas_ == nullptr) return;
    if (redraw_ && has_shown_ && SameFrame(frame_, shown_)) {
      canvas_->Show(nullptr);
    } else {
      Rasterise(frame_, rgb_);
      canvas_->Show(&rgb_);
      shown_ = frame_;
      has_shown_ = true;
    }
    redraw_ = false;
    pending_ = false;
    next_show_ = Wall().Now() + pc::Micros{canvas_->RefreshPeriodUs()};
  }

  void Handle(pc::Machine& machine, const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        EndRun(machine, kWindowClosed, "");
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            EndRun(machine, kWindowClosed, "");
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            Redraw();
            return;
          default:
            return;
        }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        Redraw();
        return;
      case SDL_KEYDOWN:
        Key(machine, event.key.keysym);
        return;
      case SDL_TEXTINPUT:
        Text(machine, event.text.text);
        return;
      default:
        return;
    }
  }

  void Redraw() {
    redraw_ = true;
    pending_ = true;
  }

  // Keys with a word of their own go in here; a printable character without
  // Ctrl or Alt waits for its text, so the person's layout decides it.
  void Key(pc::Machine& machine, const SDL_Keysym& key) {
    const bool alt = AltHeld(key.mod);
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    drop_text_ = true;
    if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
      canvas_->ToggleFullScreen();
      Redraw();
      return;
    }
    if (ctrl &&
        (key.sym == SDLK_c || key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE)) {
      machine.TypeCtrlBreak();
      return;
    }
    const auto press = PressFor(key);
    const bool typed_as_text = press && !press->ctrl && !press->alt &&
                               (press->key == PcKey::kLetter || press->key == PcKey::kDigit ||
                                press->key == PcKey::kSpace);
    if (!press) {
      drop_text_ = ctrl || alt;  // a combination with no key word types nothing
      return;
    }
    if (typed_as_text) {
      drop_text_ = false;
      return;
    }
    if (const auto word = BiosKeyWord(*press)) machine.TypeKey(*word);
  }

  void Text(pc::Machine& machine, const char* text) {
    if (drop_text_) {
      drop_text_ = false;  // the text of a key already typed
      return;
    }
    // Only what a US PC keyboard has: other characters are skipped.
    for (const char* c = text; *c != '\0'; ++c) {
      if (const auto word = pc::key_word::ForCharacter(*c)) machine.TypeKey(*word);
    }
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
    std::cout << out << std::flush;
  }

  std::unique_ptr<Canvas> canvas_ = std::make_unique<Canvas>();
  RgbFrame rgb_;
  VideoState shown_;  // the frame the window shows
  bool has_shown_ = false;
  bool pending_ = false;    // frame_ waits to be shown
  bool redraw_ = false;     // the window needs drawing again, uncovered or resized
  pc::Micros next_show_{};  // the next refresh of the screen, on the wall
  bool drop_text_ = false;  // the next text belongs to a key already typed
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(KeyScript script, FrameLog* frame_log, std::string_view title,
                                     std::string& error) {
  auto display = std::make_unique<WindowDisplay>(std::move(script), frame_log);
  if (!display->Open(title, error)) return nullptr;
  return display;
}

}  // namespace host::window
