#include "apps/varnok64k/window.h"

#include <algorithm>
#include <cstring>

#include "apps/varnok64k/x11_errors.h"

namespace player {

namespace {

// The largest integer multiple of 320 x 240 that fits the desktop's usable area.
void default_size(int& width, int& height) {
  SDL_Rect usable{0, 0, 640, 480};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int k = std::max(1, std::min(usable.w / 320, usable.h / 240));
  width = 320 * k;
  height = 240 * k;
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

Window::~Window() {
  if (sharp_) SDL_DestroyTexture(sharp_);
  if (native_) SDL_DestroyTexture(native_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::open() {
  int width, height;
  default_size(width, height);
  // Hidden until the renderer is settled: making or dropping a GL renderer replaces the X
  // window, and one that shows for a moment and goes is a window others find and act on.
  window_ = SDL_CreateWindow("Varnok 64K", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ && cpu_rasterizer(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // The window's own pixels then go to the X server directly, not through GL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) return false;
  SDL_ShowWindow(window_);
  watch_x11_window(window_);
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

void Window::show(const display::Image& native) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const display::Rect area = display::letterbox_4_3(out_w, out_h);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  if (area.w > 0 && area.h > 0 && fit_textures(native.width, native.height, area)) {
    SDL_UpdateTexture(native_, nullptr, native.rgb.data(), native.width * 3);
    SDL_SetRenderTarget(renderer_, sharp_);
    SDL_RenderCopy(renderer_, native_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    const SDL_Rect to{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(renderer_, sharp_, nullptr, &to);
  }
  SDL_RenderPresent(renderer_);
}

void Window::toggle_fullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

const char* Window::renderer_name() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "?";
}

std::chrono::nanoseconds Window::refresh_period() const {
  SDL_DisplayMode mode{};
  const int hz = SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::nanoseconds(1'000'000'000 / hz);
}

}  // namespace player
