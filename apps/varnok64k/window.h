// SPDX-License-Identifier: GPL-3.0-or-later
// The player's window: the picture at 4:3, letterboxed, sharp scaling, shown at the
// screen's refresh, with the on-screen line over it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/picture_scaler.h"
#include "viewer/overlay_pixels.h"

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
  // Draws the picture (native resolution) into the window, the line at its foot (alpha 0: none)
  // and the help lines (empty: none) over it, and presents it.
  void show(const display::Image& native, const std::string& line, int line_alpha,
            const std::vector<std::string>& help);
  void toggle_fullscreen();
  // A window manager tells the frame's size only some time after the window shows: the window
  // is fitted again, once, as soon as it is known.
  void window_event(const SDL_WindowEvent& e);
  // Gives the window and its renderer back (before SDL quits).
  void close();
  // How long one refresh of the window's screen lasts.
  std::chrono::nanoseconds refresh_period() const;
  const char* renderer_name() const;

 private:
  bool fit_textures(int native_w, int native_h, const display::Rect& area);
  // Without a GPU: the picture scaled on the CPU at the window's size, copied 1:1.
  bool draw_scaled(const display::Image& native, const display::Rect& area);
  // Fits the window and its frame into the desktop's usable area; false while the frame is not known.
  bool fit_desktop();
  void set_fullscreen(bool on);
  // Text over the picture, its texture made again only when the text changes.
  struct Overlay {
    SDL_Texture* texture = nullptr;
    std::vector<std::string> lines;
    int width = 0, height = 0;
  };
  void draw_overlay(Overlay& overlay, const std::vector<std::string>& lines, int alpha, const display::Rect& area,
                    bool foot);
  void draw_overlays(const std::string& line, int line_alpha, const std::vector<std::string>& help,
                     const display::Rect& area);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* native_ = nullptr;  // the picture as rendered, drawn nearest-neighbour
  SDL_Texture* sharp_ = nullptr;   // its integer multiple, drawn smooth into the window
  Overlay line_, help_;
  SDL_Texture* scaled_ = nullptr;  // software renderer: the picture at the window's size
  int scaled_w_ = 0, scaled_h_ = 0;
  bool software_ = false;
  display::PictureScaler scaler_;
  int native_w_ = 0, native_h_ = 0, sharp_w_ = 0, sharp_h_ = 0;
  bool native_mode_ = false;  // fullscreen takes a mode of the VGA's rate
  int scale_ = 0;             // as asked for, once it fits; 0: the largest that fits
  int asked_scale_ = 0;
  bool fitted_ = false;
};

}  // namespace player
