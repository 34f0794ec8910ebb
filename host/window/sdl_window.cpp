// The window's module: SDL's window, keys and audio behind WindowPort. The
// program loads it only when the window is chosen (host/window/module.h).
// X11's headers (SDL_syswm.h) stay out: they define KeyPress, the PC's key
// press here.
#include <SDL.h>

#include <optional>

#include "host/window/canvas.h"
#include "host/window/speaker.h"
#include "host/window/window_port.h"
#include "pc/key_press.h"

namespace host::window {

namespace {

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

class SdlWindow : public WindowPort {
 public:
  bool Open(std::string_view title, std::string& error) { return canvas_.Open(title, error); }

  void WaitForEvents(int timeout_ms, std::vector<WindowEvent>& events) override {
    SDL_Event event;
    if (timeout_ms > 0 && SDL_WaitEventTimeout(&event, timeout_ms) != 0) Take(event, events);
    while (SDL_PollEvent(&event) != 0) Take(event, events);
    if (canvas_.Gone() && !gone_told_) {
      gone_told_ = true;
      events.push_back({.kind = WindowEvent::Kind::kClosed});
    }
  }

  WallTime Now() const override { return std::chrono::steady_clock::now(); }

  void Show(std::span<const std::uint8_t> rgb, int width, int height) override {
    canvas_.Show(rgb, width, height);
  }
  void ShowAgain() override { canvas_.Show({}, 0, 0); }
  std::int64_t RefreshPeriodUs() const override { return canvas_.RefreshPeriodUs(); }
  void SetTitle(std::string_view title) override { canvas_.SetTitle(title); }
  void PlayTone(double frequency_hz, std::int64_t length_us) override {
    speaker_.PlayTone(frequency_hz, length_us);
  }

 private:
  void Take(const SDL_Event& event, std::vector<WindowEvent>& events) {
    switch (event.type) {
      case SDL_QUIT:
        events.push_back({.kind = WindowEvent::Kind::kClosed});
        return;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            events.push_back({.kind = WindowEvent::Kind::kClosed});
            return;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            events.push_back({.kind = WindowEvent::Kind::kRedraw});
            return;
          default:
            return;
        }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        events.push_back({.kind = WindowEvent::Kind::kRedraw});
        return;
      case SDL_KEYDOWN:
        Key(event.key.keysym, events);
        return;
      case SDL_TEXTINPUT:
        Text(event.text.text, events);
        return;
      default:
        return;
    }
  }

  // Keys with a word of their own are told here; a printable character
  // without Ctrl or Alt waits for its text, so the person's layout decides it.
  void Key(const SDL_Keysym& key, std::vector<WindowEvent>& events) {
    const bool alt = AltHeld(key.mod);
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    drop_text_ = true;
    if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
      canvas_.ToggleFullScreen();
      events.push_back({.kind = WindowEvent::Kind::kRedraw});
      return;
    }
    if (ctrl &&
        (key.sym == SDLK_c || key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE)) {
      events.push_back({.kind = WindowEvent::Kind::kCtrlBreak});
      return;
    }
    const auto press = PressFor(key);
    if (!press) {
      drop_text_ = ctrl || alt;  // a combination with no key word types nothing
      return;
    }
    const bool typed_as_text = !press->ctrl && !press->alt &&
                               (press->key == PcKey::kLetter || press->key == PcKey::kDigit ||
                                press->key == PcKey::kSpace);
    if (typed_as_text) {
      drop_text_ = false;
      return;
    }
    events.push_back({.kind = WindowEvent::Kind::kPress, .press = *press});
  }

  void Text(const char* text, std::vector<WindowEvent>& events) {
    if (drop_text_) {
      drop_text_ = false;  // the text of a key already told
      return;
    }
    for (const char* c = text; *c != '\0'; ++c) {
      events.push_back({.kind = WindowEvent::Kind::kCharacter, .character = *c});
    }
  }

  Canvas canvas_;
  Speaker speaker_;         // after canvas_, so the audio stops before SDL does
  bool drop_text_ = false;  // the next text belongs to a key already told
  bool gone_told_ = false;  // the window's destruction was told as a close
};

}  // namespace

}  // namespace host::window

// The module's entry (host/window/window_port.h): C linkage, so it is found
// by its plain name.
extern "C" __attribute__((visibility("default"))) void kb_open_window(
    std::string_view title, std::unique_ptr<host::window::WindowPort>& window, std::string& error) {
  auto opened = std::make_unique<host::window::SdlWindow>();
  if (opened->Open(title, error)) window = std::move(opened);
}
