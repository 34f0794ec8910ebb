// The SDL window and what draws into it: a rasterised frame, prescaled dot
// for dot and smoothed to fit the window at 4:3.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/window/x11_watch.h"

namespace host::window {

class Canvas {
 public:
  Canvas() = default;
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Starts SDL's video and opens a resizable window; false and a one-line
  // reason when no display server can be reached.
  bool Open(std::string_view title, std::string& error);
  // Shows a frame of width x height dots, 3 bytes a dot; or, with no
  // bytes, the last one again (after the window was uncovered or resized).
  void Show(std::span<const std::uint8_t> rgb, int width, int height);
  void ToggleFullScreen();
  void SetTitle(std::string_view title);
  // How often the screen under the window refreshes, in microseconds.
  std::int64_t RefreshPeriodUs() const;
  // Whether another program destroyed the window.
  bool Gone() const { return watch_ != nullptr && watch_->Gone(); }

 private:
  // Makes the textures fit the frame's size and the picture's rectangle.
  bool FitTextures(int frame_width, int frame_height, int prescaled_width, int prescaled_height);
  void ReleaseTextures();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;  // the frame as rasterised
  SDL_Texture* prescaled_ = nullptr;      // enlarged dot for dot; null if targets are missing
  int frame_width_ = 0;
  int frame_height_ = 0;
  int prescaled_width_ = 0;
  int prescaled_height_ = 0;
  bool video_started_ = false;
  bool has_frame_ = false;
  std::unique_ptr<X11Watch> watch_;
  bool covers_screen_ = false;  // made full screen by hand, with no window manager to ask
  SDL_Rect windowed_{};         // where it was before
};

}  // namespace host::window
