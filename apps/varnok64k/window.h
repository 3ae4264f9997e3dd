// The player's window: the picture at 4:3, letterboxed, sharp scaling, shown at the
// screen's refresh.
#pragma once

#include <SDL.h>

#include <chrono>

#include "display/display.h"

namespace player {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // After SDL's video is up. False, with SDL's error, when no window can be had.
  bool open();
  // Draws the picture (native resolution) into the window and presents it.
  void show(const display::Image& native);
  void toggle_fullscreen();
  // How long one refresh of the window's screen lasts.
  std::chrono::nanoseconds refresh_period() const;
  const char* renderer_name() const;

 private:
  bool fit_textures(int native_w, int native_h, const display::Rect& area);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* native_ = nullptr;  // the picture as rendered, drawn nearest-neighbour
  SDL_Texture* sharp_ = nullptr;   // its integer multiple, drawn smooth into the window
  int native_w_ = 0, native_h_ = 0, sharp_w_ = 0, sharp_h_ = 0;
};

}  // namespace player
