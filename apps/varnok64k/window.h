// SPDX-License-Identifier: GPL-3.0-or-later
// The player's window: the picture at 4:3, letterboxed, sharp scaling, shown at the
// screen's refresh, with the on-screen line over it.
#pragma once

#include <SDL.h>

#include <chrono>

#include "apps/varnok64k/osd.h"
#include "display/display.h"
#include "display/picture_scaler.h"

namespace player {

struct WindowOptions {
  int scale = 0;  // window of scale x 320x240; 0: the largest 4:3 window that fits the desktop
  bool fullscreen = false;
  bool native_refresh = false;  // fullscreen in a 70 Hz mode (or a multiple) where there is one
};

class Window {
 public:
  Window() = default;
  ~Window() { close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // After SDL's video is up. False, with SDL's error, when no window can be had.
  bool open(const WindowOptions& options);
  // Draws the picture (native resolution) into the window, the line over it (alpha 0: none),
  // and presents it.
  void show(const display::Image& native, const Osd& osd, int osd_alpha);
  void toggle_fullscreen();
  // Gives the window and its renderer back (before SDL quits).
  void close();
  // How long one refresh of the window's screen lasts.
  std::chrono::nanoseconds refresh_period() const;
  const char* renderer_name() const;

 private:
  bool fit_textures(int native_w, int native_h, const display::Rect& area);
  // Without a GPU: the picture scaled on the CPU at the window's size, copied 1:1.
  bool draw_scaled(const display::Image& native, const display::Rect& area);
  void fit_desktop();
  void set_fullscreen(bool on);
  void draw_osd(const Osd& osd, int alpha, const display::Rect& area);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* native_ = nullptr;  // the picture as rendered, drawn nearest-neighbour
  SDL_Texture* sharp_ = nullptr;   // its integer multiple, drawn smooth into the window
  SDL_Texture* osd_ = nullptr;
  SDL_Texture* scaled_ = nullptr;  // software renderer: the picture at the window's size
  int scaled_w_ = 0, scaled_h_ = 0;
  bool software_ = false;
  display::PictureScaler scaler_;
  unsigned osd_serial_ = 0;
  int native_w_ = 0, native_h_ = 0, sharp_w_ = 0, sharp_h_ = 0;
  bool native_mode_ = false;  // fullscreen takes a mode of the VGA's rate
};

}  // namespace player
