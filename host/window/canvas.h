// The SDL window and what draws into it: a rasterised frame, prescaled dot
// for dot and smoothed to fit the window at 4:3.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/rasteriser.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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
  // Shows frame, or the last one again when frame is null (after the window
  // was uncovered or resized).
  void Show(const RgbFrame* frame);
  void ToggleFullScreen();
  // How often the screen under the window refreshes, in microseconds.
  std::int64_t RefreshPeriodUs() const;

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
};

}  // namespace host::window
