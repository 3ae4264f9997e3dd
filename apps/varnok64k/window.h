// SPDX-License-Identifier: GPL-3.0-or-later
// The player's window: the picture at 4:3, letterboxed, sharp scaling, shown at the
// screen's refresh, with the on-screen line, the control bar and the help over it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/picture_scaler.h"
#include "viewer/control_bar.h"
#include "viewer/help_layout.h"
#include "viewer/overlay_pixels.h"

namespace player {

struct WindowOptions {
  int scale = 0;  // window of scale x 320x240; 0: the largest 4:3 window that fits the desktop
  bool fullscreen = false;
  bool native_refresh = false;  // fullscreen in a 70 Hz mode (or a multiple) where there is one
};

// What is drawn over the picture (never into a frame).
struct Overlays {
  std::string line;  // UTF-8 at the picture's foot, over the bar; empty: none
  int line_alpha = 0;
  const std::vector<viewer::HelpEntry>* help = nullptr;  // null: no help
  std::string help_note;
  bool bar = false;  // the control bar, at the foot, for this frame
  std::uint64_t frame = 0;
  bool paused = false;
};

class Window {
 public:
  Window() = default;
  ~Window() { close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // After SDL's video is up. False, with SDL's error, when no window can be had.
  bool open(const WindowOptions& options);
  // Draws the picture (native resolution) into the window, the overlays over it, and presents it.
  void show(const display::Image& native, const Overlays& overlays);
  // The timeline the control bar shows.
  void set_timeline(viewer::Timeline timeline);
  // The control bar as laid out over the picture at the last show or mouse event, and a point
  // of a mouse event (in the window's coordinates) from the bar's top left corner, in its pixels.
  const viewer::ControlBar& bar() const { return bar_; }
  SDL_Point on_bar(int x, int y);
  void toggle_fullscreen();
  void leave_fullscreen();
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
  // Pixels over the picture, their texture updated only when they change.
  struct Overlay {
    SDL_Texture* texture = nullptr;
    std::vector<std::string> lines;
    viewer::Glyphs glyphs = viewer::Glyphs::Tall;
    std::vector<std::uint32_t> argb;
    int width = 0, height = 0;
  };
  bool update(Overlay& o, const viewer::OverlayPixels& p);
  // A box of text; false when there is none.
  bool update_text(Overlay& o, const std::vector<std::string>& lines, viewer::Glyphs glyphs);
  void draw(Overlay& o, int x, int y, int scale, int alpha);
  // The picture's place and the bar's layout for the window's size now.
  void lay_out();
  void draw_overlays(const Overlays& overlays, const display::Rect& area);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* native_ = nullptr;  // the picture as rendered, drawn nearest-neighbour
  SDL_Texture* sharp_ = nullptr;   // its integer multiple, drawn smooth into the window
  Overlay line_, help_, bar_pixels_;
  viewer::ControlBar bar_{0, 1, {}};
  viewer::HelpOverlay help_layout_;
  int help_w_ = 0, help_h_ = 0;    // the picture's size the help was laid out for
  display::Rect area_;             // the picture in the window's pixels, at the last layout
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
