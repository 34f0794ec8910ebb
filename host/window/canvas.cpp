#include "host/window/canvas.h"

#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "host/window/layout.h"

namespace host::window {

namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;
constexpr std::int64_t kAssumedRefreshHz = 60;

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether the machine has a GPU of its own: a DRM render node we may use.
bool HasGpu() {
  glob_t nodes{};
  bool usable = false;
  if (::glob("/dev/dri/renderD*", 0, nullptr, &nodes) == 0) {
    for (std::size_t i = 0; i < nodes.gl_pathc && !usable; ++i) {
      usable = ::access(nodes.gl_pathv[i], R_OK | W_OK) == 0;
    }
  }
  ::globfree(&nodes);
  return usable;
}

// Input the programs never see would only wake the display up for nothing.
void IgnoreUnusedEvents() {
  for (const Uint32 type : {SDL_MOUSEMOTION,
                            SDL_MOUSEBUTTONDOWN,
                            SDL_MOUSEBUTTONUP,
                            SDL_MOUSEWHEEL,
                            SDL_FINGERDOWN,
                            SDL_FINGERUP,
                            SDL_FINGERMOTION,
                            SDL_JOYAXISMOTION,
                            SDL_JOYBALLMOTION,
                            SDL_JOYHATMOTION,
                            SDL_JOYBUTTONDOWN,
                            SDL_JOYBUTTONUP,
                            SDL_CONTROLLERAXISMOTION,
                            SDL_CONTROLLERBUTTONDOWN,
                            SDL_CONTROLLERBUTTONUP,
                            SDL_DROPFILE,
                            SDL_DROPTEXT,
                            SDL_DROPBEGIN,
                            SDL_DROPCOMPLETE,
                            SDL_KEYMAPCHANGED,
                            SDL_TEXTEDITING}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

}  // namespace

bool Canvas::Open(std::string_view title, std::string& error) {
  if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error =
        "no display server to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
        "try --display=terminal";
    return false;
  }
  // Ctrl-C and SIGTERM in the shell that started the window keep their
  // usual meaning instead of turning into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Without a GPU, a GL renderer is Mesa's llvmpipe: 55 MB of libraries and
  // six threads for a picture SDL's software renderer draws in a few per
  // cent of a core (SDL would still ask GL about the window's framebuffer
  // unless told not to). A GPU's own driver is left to SDL. Either way the
  // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION win.
  if (!HasGpu()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Only a display server will do: SDL would otherwise fall back to a
  // window nobody can see. A driver the person names is taken as named.
  if (!Set("SDL_VIDEODRIVER")) {
    const bool x11 = Set("DISPLAY");
    const bool wayland = Set("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  }
  WatchX11Errors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    error = std::string("cannot open a window") +
            (Set("DISPLAY") ? std::string(" on display ") + display : std::string()) + " (" +
            SDL_GetError() + "); try --display=terminal";
    return false;
  }
  video_started_ = true;
  SDL_Rect usable{};
  Size size = FirstWindowSize({0, 0});
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = FirstWindowSize({usable.w, usable.h});
  const std::string name(title);
  // Hidden until the renderer exists: making a GL renderer can replace the
  // window, and a window shown and then replaced flickers (and loses
  // whatever was sent to the first one, a close request among them).
  window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); try --display=terminal";
    return false;
  }
  SDL_ShowWindow(window_);
  IgnoreUnusedEvents();
  SDL_StartTextInput();
  watch_ = std::make_unique<X11Watch>(window_);
  return true;
}

Canvas::~Canvas() {
  watch_.reset();  // its filter goes before SDL does
  ReleaseTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_started_) SDL_Quit();
}

void Canvas::ReleaseTextures() {
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  frame_texture_ = nullptr;
  prescaled_ = nullptr;
  frame_width_ = frame_height_ = prescaled_width_ = prescaled_height_ = 0;
}

bool Canvas::FitTextures(int frame_width, int frame_height, int prescaled_width,
                         int prescaled_height) {
  if (frame_width != frame_width_ || frame_height != frame_height_) {
    ReleaseTextures();
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STREAMING, frame_width, frame_height);
    if (frame_texture_ == nullptr) return false;
    SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
    frame_width_ = frame_width;
    frame_height_ = frame_height;
  }
  if (prescaled_width != prescaled_width_ || prescaled_height != prescaled_height_) {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    // Without render targets the frame is scaled straight, dot for dot.
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   prescaled_width, prescaled_height);
    if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescaled_width_ = prescaled_width;
    prescaled_height_ = prescaled_height;
  }
  return true;
}

void Canvas::Show(std::span<const std::uint8_t> rgb, int width, int height) {
  const bool again = rgb.empty();
  if ((again && !has_frame_) || Gone()) return;
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const Rect rect = PictureRect({output_width, output_height});
  if (again) {
    width = frame_width_;
    height = frame_height_;
  }
  const Size times = Prescale({width, height}, rect);
  if (!FitTextures(width, height, width * times.width, height * times.height)) return;
  if (!again) {
    SDL_UpdateTexture(frame_texture_, nullptr, rgb.data(), width * 3);
    has_frame_ = true;
  }
  SDL_Texture* source = frame_texture_;
  if (prescaled_ != nullptr && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = prescaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderCopy(renderer_, source, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void Canvas::ToggleFullScreen() {
  if (watch_->WindowManagerRuns()) {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody to ask: SDL would take the window for full screen while it stays
  // as it was, and draw the picture for a screen it is not on. The window
  // is moved over the whole screen instead, and back.
  if (covers_screen_) {
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    covers_screen_ = false;
    return;
  }
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  covers_screen_ = true;
}

void Canvas::SetTitle(std::string_view title) {
  const std::string name(title);
  SDL_SetWindowTitle(window_, name.c_str());
}

std::int64_t Canvas::RefreshPeriodUs() const {
  SDL_DisplayMode mode{};
  const bool known = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
  return 1'000'000 / (known ? mode.refresh_rate : kAssumedRefreshHz);
}

}  // namespace host::window
