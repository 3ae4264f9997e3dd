// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the window at the size that fits, scaling the picture into it and drawing the
// overlays, in a window or fullscreen.
#include "apps/varnok64k/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "apps/varnok64k/window_icon.h"
#include "apps/varnok64k/x11_errors.h"

namespace player {

namespace {

// The largest 4:3 window that fits the desktop's usable area with its frame around it, of
// scale x 320x240 when scale is not 0 and the usable area has room for it.
SDL_Rect usable_area(int display) {
  SDL_Rect usable{0, 0, 640, 480};
  SDL_GetDisplayUsableBounds(std::max(0, display), &usable);
  return usable;
}

void desktop_size(int display, const int borders[4], int scale, int& width, int& height) {
  const SDL_Rect usable = usable_area(display);
  const int w = std::max(320, usable.w - borders[1] - borders[3]);
  const int h = std::max(240, usable.h - borders[0] - borders[2]);
  height = std::min(h, w * 3 / 4) & ~1;
  width = height * 4 / 3;
  if (scale > 0 && 320 * scale <= width && 240 * scale <= height) width = 320 * scale, height = 240 * scale;
}

// The largest scale up to `scale` whose window fits the usable area with a frame of those borders.
int fitting_scale(int display, const int borders[4], int scale) {
  int width, height;
  desktop_size(display, borders, 0, width, height);
  while (scale > 1 && (320 * scale > width || 240 * scale > height)) --scale;
  return scale;
}

void say_scale(int asked, int scale, const char* with) {
  std::fprintf(stderr, "varnok64k: --scale %d does not fit the screen%s; the window is of scale %d\n", asked, with,
               scale);
}

// A fullscreen mode at the VGA's 70 Hz or a multiple of it, the largest there is.
bool native_mode(int display, SDL_DisplayMode& found) {
  bool any = false;
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) != 0 || m.refresh_rate <= 0 || m.refresh_rate % 70 != 0) continue;
    if (!any || m.w * m.h > found.w * found.h) found = m;
    any = true;
  }
  return any;
}

// Mesa's GL on the CPU (no graphics card) spends several cores on each frame; SDL's own
// software renderer draws the same picture on a fraction of one.
bool cpu_rasterizer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

}  // namespace

void Window::close() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  for (Overlay* o : {&line_, &help_, &bar_pixels_}) {
    if (o->texture) SDL_DestroyTexture(o->texture);
    *o = {};
  }
  if (sharp_) SDL_DestroyTexture(sharp_);
  if (native_) SDL_DestroyTexture(native_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  sharp_ = native_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

bool Window::open(const WindowOptions& options) {
  const int no_borders[4] = {0, 0, 0, 0};
  asked_scale_ = options.scale;
  scale_ = options.scale > 0 ? fitting_scale(0, no_borders, options.scale) : 0;
  if (scale_ != options.scale) say_scale(options.scale, scale_, "");
  int width, height;
  desktop_size(0, no_borders, scale_, width, height);
  // Hidden until the renderer is settled: making or dropping a GL renderer replaces the X
  // window, and one that shows for a moment and goes is a window others find and act on.
  window_ = SDL_CreateWindow("Varnok 64K", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  // SDL's software renderer draws into the window's surface, which SDL would put on the screen
  // through GL (on the CPU, without a graphics card): its pixels go to the X server directly.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && std::strcmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ && cpu_rasterizer(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // The window's own pixels then go to the X server directly, not through GL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) return false;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  set_window_icon(window_);
  SDL_ShowWindow(window_);
  // The frame may be known once the window shows, or later (window_event).
  fitted_ = fit_desktop();
  watch_x11_window(window_);
  if (options.native_refresh) {
    SDL_DisplayMode mode;
    native_mode_ = native_mode(std::max(0, SDL_GetWindowDisplayIndex(window_)), mode) &&
                   SDL_SetWindowDisplayMode(window_, &mode) == 0;
    if (!native_mode_)
      std::fputs("varnok64k: the screen offers no mode of 70 Hz or a multiple; fullscreen keeps the desktop's\n",
                 stderr);
  }
  if (options.fullscreen) set_fullscreen(true);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

bool Window::fit_textures(int native_w, int native_h, const display::Rect& area) {
  if (native_w != native_w_ || native_h != native_h_) {
    if (native_) SDL_DestroyTexture(native_);
    native_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, native_w, native_h);
    if (!native_) return false;
    SDL_SetTextureScaleMode(native_, SDL_ScaleModeNearest);
    native_w_ = native_w;
    native_h_ = native_h;
  }
  const int sharp_w = native_w * display::sharp_factor(native_w, area.w);
  const int sharp_h = native_h * display::sharp_factor(native_h, area.h);
  if (sharp_w != sharp_w_ || sharp_h != sharp_h_ || !sharp_) {
    if (sharp_) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, sharp_w, sharp_h);
    if (!sharp_) return false;
    SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    sharp_w_ = sharp_w;
    sharp_h_ = sharp_h;
  }
  return true;
}

bool Window::draw_scaled(const display::Image& native, const display::Rect& area) {
  if (native.width <= 0) return false;
  if (!scaled_ || scaled_w_ != area.w || scaled_h_ != area.h) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    if (!scaled_) return false;
    scaled_w_ = area.w;
    scaled_h_ = area.h;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(scaled_, nullptr, &pixels, &pitch) != 0) return false;
  scaler_.scale(native, area.w, area.h, static_cast<std::uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(scaled_);
  const SDL_Rect to{area.x, area.y, area.w, area.h};
  return SDL_RenderCopy(renderer_, scaled_, nullptr, &to) == 0;
}

bool Window::fit_desktop() {
  int b[4] = {0, 0, 0, 0};
  if (SDL_GetWindowBordersSize(window_, &b[0], &b[1], &b[2], &b[3]) != 0 || (b[0] | b[1] | b[2] | b[3]) == 0)
    return false;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return true;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // A scale that fits the screen may not fit it with the frame around it: the next one down does.
  if (scale_ > 0 && fitting_scale(display, b, scale_) != scale_) {
    scale_ = fitting_scale(display, b, scale_);
    say_scale(asked_scale_, scale_, " with the window's frame");
  }
  int width, height;
  desktop_size(display, b, scale_, width, height);
  SDL_SetWindowSize(window_, width, height);
  // Centred in the usable area, frame and all (SDL places the window's inside).
  const SDL_Rect usable = usable_area(display);
  SDL_SetWindowPosition(window_, usable.x + b[1] + (usable.w - width - b[1] - b[3]) / 2,
                        usable.y + b[0] + (usable.h - height - b[0] - b[2]) / 2);
  return true;
}

void Window::window_event(const SDL_WindowEvent&) {
  if (!fitted_) fitted_ = fit_desktop();
}

bool Window::update(Overlay& o, const viewer::OverlayPixels& p) {
  if (o.texture && o.width == p.width && o.height == p.height && o.argb == p.argb) return true;
  if (!o.texture || o.width != p.width || o.height != p.height) {
    if (o.texture) SDL_DestroyTexture(o.texture);
    o.texture = nullptr;
    o.width = p.width;
    o.height = p.height;
    if (p.width <= 0 || p.height <= 0) return false;
    o.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
    if (!o.texture) return false;
    SDL_SetTextureBlendMode(o.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(o.texture, SDL_ScaleModeNearest);
  }
  o.argb = p.argb;
  return SDL_UpdateTexture(o.texture, nullptr, p.argb.data(), p.width * 4) == 0;
}

bool Window::update_text(Overlay& o, const std::vector<std::string>& lines, viewer::Glyphs glyphs) {
  if (lines.empty()) return false;
  if (o.texture && o.lines == lines && o.glyphs == glyphs) return true;
  o.lines = lines;
  o.glyphs = glyphs;
  return update(o, viewer::text_box(lines, glyphs));
}

void Window::draw(Overlay& o, int x, int y, int scale, int alpha) {
  if (!o.texture || alpha <= 0) return;
  const SDL_Rect to{x, y, o.width * scale, o.height * scale};
  SDL_SetTextureAlphaMod(o.texture, static_cast<Uint8>(alpha));
  SDL_RenderCopy(renderer_, o.texture, nullptr, &to);
}

void Window::set_timeline(viewer::Timeline timeline) {
  bar_ = viewer::ControlBar(0, 1, std::move(timeline));
  lay_out();
}

void Window::lay_out() {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  area_ = display::letterbox_4_3(out_w, out_h);
  // Whole pixels of the glyphs, about 1/30 of the picture's height.
  const int k = std::max(1, area_.h / 480);
  if (bar_.width() != area_.w || bar_.scale() != k) bar_ = viewer::ControlBar(area_.w, k, bar_.timeline());
}

SDL_Point Window::on_bar(int x, int y) {
  // A click may come before the first picture, or after a resize not yet drawn.
  lay_out();
  // Events count the window's points, the renderer its pixels (more of them on a dense screen).
  int w = 0, h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const int px = w > 0 ? x * out_w / w : x, py = h > 0 ? y * out_h / h : y;
  return {px - area_.x, py - (area_.y + area_.h - bar_.height())};
}

void Window::draw_overlays(const Overlays& overlays, const display::Rect& area) {
  const int k = bar_.scale();
  int foot = area.y + area.h;
  if (overlays.bar && update(bar_pixels_, bar_.draw(overlays.frame, overlays.paused))) {
    foot -= bar_.height();
    draw(bar_pixels_, area.x, foot, 1, 255);
  }
  if (!overlays.line.empty() && update_text(line_, {overlays.line}, viewer::Glyphs::Tall)) {
    // Never wider than the picture.
    int scale = k;
    while (scale > 1 && line_.width * scale > area.w) --scale;
    draw(line_, area.x + 8 * scale, foot - (line_.height + 8) * scale, scale, overlays.line_alpha);
  }
  // The help last, over the rest: it is what the viewer asked to see now.
  if (!overlays.help) return;
  if (area.w != help_w_ || area.h != help_h_) {
    help_layout_ = viewer::help_overlay(*overlays.help, overlays.help_note, area.w, area.h, 0);
    help_w_ = area.w;
    help_h_ = area.h;
  }
  const int scale = help_layout_.scale;
  if (update_text(help_, help_layout_.lines, help_layout_.glyphs))
    draw(help_, area.x + 8 * scale, area.y + 8 * scale, scale, 255);
}

void Window::show(const display::Image& native, const Overlays& overlays) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  lay_out();
  const display::Rect area = area_;
  SDL_SetRenderTarget(renderer_, nullptr);
  if (software_ && area.w > 0 && area.h > 0 && draw_scaled(native, area)) {
    // Only the borders are cleared: on the CPU a whole window's fill costs as much as the copy.
    const SDL_Rect borders[4] = {{0, 0, out_w, area.y},
                                 {0, area.y + area.h, out_w, out_h - area.y - area.h},
                                 {0, area.y, area.x, area.h},
                                 {area.x + area.w, area.y, out_w - area.x - area.w, area.h}};
    SDL_RenderFillRects(renderer_, borders, 4);
    draw_overlays(overlays, area);
  } else {
    SDL_RenderClear(renderer_);
    if (!software_ && area.w > 0 && area.h > 0 && fit_textures(native.width, native.height, area)) {
      SDL_UpdateTexture(native_, nullptr, native.rgb.data(), native.width * 3);
      SDL_SetRenderTarget(renderer_, sharp_);
      SDL_RenderCopy(renderer_, native_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      const SDL_Rect to{area.x, area.y, area.w, area.h};
      SDL_RenderCopy(renderer_, sharp_, nullptr, &to);
      draw_overlays(overlays, area);
    }
  }
  SDL_RenderPresent(renderer_);
}

void Window::set_fullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? (native_mode_ ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP) : 0);
}

void Window::leave_fullscreen() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) set_fullscreen(false);
}

void Window::toggle_fullscreen() { set_fullscreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)); }

const char* Window::renderer_name() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "?";
}

std::chrono::nanoseconds Window::refresh_period() const {
  SDL_DisplayMode mode{};
  const int hz =
      SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  return std::chrono::nanoseconds(1'000'000'000 / hz);
}

}  // namespace player
