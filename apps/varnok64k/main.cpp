// varnok64k: plays the show in a window in real time, then leaves the console's last
// text screen in the terminal it was started from.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "apps/varnok64k/present_stats.h"
#include "apps/varnok64k/screenshot.h"
#include "apps/varnok64k/window.h"
#include "apps/varnok64k/window_host.h"
#include "apps/varnok64k/x11_errors.h"
#include "display/display.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

using player::Clock;

// Keys that never reach a PC's keyboard buffer on their own.
bool modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

enum class Ending { Show, User };

class Player {
 public:
  Player(player::Window& window, player::WindowHost& host, Uint32 ended_event, player::PresentStats& stats)
      : window_(window), host_(host), ended_event_(ended_event), stats_(stats) {}

  // Presents the newest frame at every refresh until the show ends or the user ends it.
  Ending run() {
    const auto period = window_.refresh_period();
    auto next = Clock::now();
    for (;;) {
      for (SDL_Event e; wait_event(e, next);)
        if (const Ending* ending = handle(e)) return *ending;
      if (player::x11_window_gone()) return Ending::User;
      if (host_.take_newest(frame_)) {
        display::render(frame_.view(), picture_);
        dirty_ = true;
      }
      if (dirty_) {
        window_.show(picture_);
        dirty_ = false;
        stats_.presented(Clock::now());
      }
      // With vsync the present has waited for the screen's retrace and the next one is due
      // at once; without, the clock keeps the refresh.
      next = std::max(next + period, Clock::now());
    }
  }

 private:
  // The next event that comes before `until`; false when none does.
  static bool wait_event(SDL_Event& e, Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return SDL_WaitEventTimeout(&e, static_cast<int>(std::max<std::int64_t>(0, left.count()))) != 0;
  }

  const Ending* handle(const SDL_Event& e) {
    static constexpr Ending kShow = Ending::Show, kUser = Ending::User;
    if (e.type == SDL_QUIT || player::x11_window_destroyed(e)) return &kUser;
    if (e.type == ended_event_) return &kShow;
    if (e.type == SDL_WINDOWEVENT) {
      dirty_ = picture_.width > 0;
    } else if (e.type == SDL_KEYDOWN) {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
      if (key == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
        if (!e.key.repeat) window_.toggle_fullscreen();
      } else if (key == SDLK_F12) {
        if (!e.key.repeat) player::save_screenshot(picture_, frame_.number);
      } else if (!modifier(key)) {
        host_.press_key();
      }
    }
    return nullptr;
  }

  player::Window& window_;
  player::WindowHost& host_;
  const Uint32 ended_event_;
  player::PresentStats& stats_;
  player::Frame frame_;
  display::Image picture_;
  bool dirty_ = false;
};

// SDL's video, on a driver that shows something. Without a display SDL falls back to its
// off-screen driver, which nobody sees.
bool init_video() {
  // Without a runtime directory no compositor can be reached, and trying prints noise.
  if (!std::getenv("XDG_RUNTIME_DIR") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
  SDL_Quit();
  return false;
}

}  // namespace

int main() {
  const auto started = Clock::now();
  player::catch_x11_errors();
  if (!init_video()) {
    std::fputs("varnok64k: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); varnok64k-capture renders the show to files without one\n", stderr);
    return 2;
  }
  pc::RunResult result{};
  Ending ending = Ending::User;
  {
    player::Window window;
    if (!window.open()) {
      std::fprintf(stderr, "varnok64k: cannot open a window (%s); varnok64k-capture renders the show to files without one\n",
                   SDL_GetError());
      SDL_Quit();
      return 2;
    }
    const Uint32 ended_event = SDL_RegisterEvents(1);
    player::WindowHost host;
    player::PresentStats stats(started);
    std::thread show([&] {
      host.start();
      result = pc::run(host, scene64k::main);
      SDL_Event e{};
      e.type = ended_event;
      SDL_PushEvent(&e);
    });
    ending = Player(window, host, ended_event, stats).run();
    host.stop();
    show.join();
    if (std::getenv("VARNOK64K_STATS")) stats.print(result.time, window.refresh_period(), window.renderer_name());
  }
  SDL_Quit();
  if (ending == Ending::User) return 0;
  const std::string text = display::console_utf8(result.text.data());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return result.status;
}
