// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k: plays the show in a window in real time, then leaves the console's last
// text screen in the terminal it was started from.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "apps/varnok64k/frame_pacing.h"
#include "apps/varnok64k/options.h"
#include "apps/varnok64k/osd.h"
#include "apps/varnok64k/present_stats.h"
#include "apps/varnok64k/screenshot.h"
#include "apps/varnok64k/signals.h"
#include "apps/varnok64k/window.h"
#include "apps/varnok64k/window_host.h"
#include "apps/varnok64k/x11_errors.h"
#include "display/display.h"
#include "pc/machine.h"
#include "scene64k/main64k.h"

namespace {

using player::Clock;

constexpr int kBadUsage = 2;
constexpr int kWriteFailed = 3;
constexpr int kLostDisplay = 4;
// Ctrl+Left and Ctrl+Right: 10 s of the VGA's frames.
constexpr std::uint64_t kSeekFrames = (10 * pc::kTicksPerSecond + pc::kTicksPerRetrace / 2) / pc::kTicksPerRetrace;

// Set from the signal watcher, which must not wait on SDL's locks: the window's thread may hold
// them while the display does not answer.
std::atomic<bool> close_asked{false};

// Keys that never reach a PC's keyboard buffer on their own.
bool modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// "m:ss.s" of the moment a frame is shown.
std::string clock_text(std::uint64_t frame) {
  // Rounded to tenths before the minutes are split off, so 119.97 s is 2:00.0, not 1:60.0.
  const long long tenths = std::llround(static_cast<double>(pc::retrace_time(frame)) * 10 / pc::kTicksPerSecond);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

player::Target at(std::uint64_t frame) { return {frame, "", false}; }

enum class Ending { Show, User };

class Player {
 public:
  Player(player::Window& window, player::WindowHost& host, Uint32 ended_event, player::PresentStats& stats,
         const std::string& screenshots, bool seeks_first)
      : window_(window),
        host_(host),
        ended_event_(ended_event),
        stats_(stats),
        screenshots_(screenshots),
        announce_(seeks_first),
        seek_timed_(seeks_first) {}

  // Presents the frames at every refresh until the show ends or the viewer ends it.
  Ending run() {
    const auto period = window_.refresh_period();
    auto next = Clock::now();
    for (;;) {
      for (SDL_Event e; wait_event(e, next);)
        if (const Ending* ending = handle(e)) return *ending;
      if (player::x11_window_gone() || close_asked) return Ending::User;
      take_frames();
      if (host_.paused())
        blink();
      else
        blinking_ = {};
      const int alpha = osd_.alpha(Clock::now());
      if (alpha != osd_alpha_) dirty_ = true;
      if (dirty_) {
        window_.show(picture(), osd_, osd_alpha_ = alpha);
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

  // The frames that came since the last refresh join the pacer's queue; the picture is
  // presented again only when it changed.
  void take_frames() {
    const int n = host_.take(frames_);
    if (n > 0 && seeking_) {
      seeking_ = false;
      if (seek_timed_) stats_.seeked(Clock::now() - seek_started_);
      seek_timed_ = false;
    }
    for (int i = 0; i < n; ++i) {
      auto frame = std::make_shared<const player::Frame>(frames_[i]);
      const bool same = !recent_.empty() && same_picture(*recent_.back(), *frame);
      arrived_ = same ? arrived_ : std::make_shared<const display::Image>(display::render(frame->view()));
      pacer_.arrived(frame->number, arrived_);
      recent_.push_back(std::move(frame));
      if (recent_.size() > player::Pacer::kQueue + player::WindowHost::kPending) recent_.pop_front();
    }
    // A paused picture is the newest frame, not one still queued for pacing.
    if (host_.paused()) pacer_.keep_newest();
    std::uint64_t number = shown_;
    const player::Picture picture = pacer_.refresh(number);
    if (!pacer_.shown()) return;
    if (picture) dirty_ = true;
    const bool moved = number != shown_ || !held_;
    for (const auto& f : recent_)
      if (f->number == number) held_ = f;
    shown_ = number;
    scene_ = held_->scene;
    if (moved) {
      paused_since_ = Clock::now();
      // The blinking picture was drawn from the frame held before.
      blinking_ = {};
      blink_phase_ = ~std::uint64_t{0};
    }
    if (announce_ || (moved && host_.paused())) {
      announce_ = false;
      say((host_.paused() ? "paused - frame " : "frame ") + std::to_string(shown_) + ", " + scene_ + ", " +
          clock_text(shown_));
    }
    if (shot_wanted_ && !seeking_) save_screenshot();
  }

  // F12 during a seek saves the frame the seek goes to.
  void save_screenshot() {
    shot_wanted_ = seeking_;
    if (seeking_ || !pacer_.shown()) return;
    const std::string name = player::save_screenshot(*pacer_.shown(), shown_, screenshots_);
    say(name.empty() ? "screenshot not saved" : "saved " + name);
  }

  // Where the viewer is: the frame shown, or the one a seek under way goes to.
  std::uint64_t position() const { return seeking_ ? target_ : shown_; }

  // Whether two frames look the same on screen.
  static bool same_picture(const player::Frame& a, const player::Frame& b) {
    if (a.mode != b.mode || a.dac != b.dac || a.bytes != b.bytes) return false;
    return a.mode == pc::kModeGraphics ||
           (a.cursor_col == b.cursor_col && a.cursor_row == b.cursor_row &&
            a.number / display::kCursorBlinkFrames == b.number / display::kCursorBlinkFrames);
  }

  // A paused text screen keeps its cursor blinking: the frame held, drawn as if time went on.
  void blink() {
    if (!held_ || held_->mode != pc::kModeText) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - paused_since_).count();
    pc::FrameView view = held_->view();
    view.number += static_cast<std::uint64_t>(seconds * pc::kTicksPerSecond / pc::kTicksPerRetrace);
    if (view.number / display::kCursorBlinkFrames == blink_phase_) return;
    blink_phase_ = view.number / display::kCursorBlinkFrames;
    blinking_ = display::render(view);
    dirty_ = true;
  }

  const display::Image& picture() const {
    static const display::Image none;
    if (host_.paused() && blinking_.width > 0 && held_ && held_->mode == pc::kModeText) return blinking_;
    return pacer_.shown() ? *pacer_.shown() : none;
  }

  void say(const std::string& text) {
    osd_.say(text, Clock::now());
    dirty_ = true;
  }

  void seek(const player::Target& target, const char* what) {
    host_.seek(target);
    seek_started_ = Clock::now();
    seeking_ = seek_timed_ = true;
    target_ = target.frame;
    pacer_.clear();
    say(what);
    announce_ = true;
  }

  // The viewer's own keys; true when the key was one.
  bool viewer_key(const SDL_Keysym& k, bool& quit) {
    const bool ctrl = k.mod & KMOD_CTRL;
    const bool paused = host_.paused();
    if (ctrl) {
      switch (k.sym) {
        case SDLK_q:
          return quit = true;
        case SDLK_LEFT:
          seek(at(position() > kSeekFrames ? position() - kSeekFrames : 0), "10 s back");
          return true;
        case SDLK_RIGHT:
          seek(at(position() + kSeekFrames), "10 s on");
          return true;
        case SDLK_PAGEUP:
          seek(at(host_.previous_scene_start(position())), "previous scene");
          return true;
        case SDLK_PAGEDOWN:
          // Until a frame has shown, the scene to leave is not known.
          if (held_) seek({position() + 1, scene_, true}, "next scene");
          return true;
        case SDLK_HOME:
        case SDLK_r:
          seek(at(0), "from the start");
          return true;
        default:
          break;
      }
    }
    if (k.sym == SDLK_PAUSE || (paused && k.sym == SDLK_SPACE)) {
      host_.set_paused(!paused);
      if (paused) say("playing");
      announce_ = !paused;
      return true;
    }
    if (!paused || ctrl) return false;
    if (k.sym == SDLK_PERIOD || k.sym == SDLK_RIGHT) {
      // Like a seek: F12 waits for the frame.
      host_.step();
      target_ = position() + 1;
      seeking_ = true;
    }
    if ((k.sym == SDLK_COMMA || k.sym == SDLK_LEFT) && position() > 0) seek(at(position() - 1), "one frame back");
    // While the show is frozen no key of the show is taken from it.
    return true;
  }

  const Ending* handle(const SDL_Event& e) {
    static constexpr Ending kShow = Ending::Show, kUser = Ending::User;
    if (e.type == SDL_QUIT || player::x11_window_destroyed(e)) return &kUser;
    if (e.type == ended_event_) return &kShow;
    if (e.type == SDL_WINDOWEVENT) {
      dirty_ = pacer_.shown() != nullptr;
    } else if (e.type == SDL_KEYDOWN) {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
      bool quit = false;
      if (key == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
        if (!e.key.repeat) window_.toggle_fullscreen();
      } else if (key == SDLK_F12) {
        if (!e.key.repeat) save_screenshot();
      } else if (viewer_key(e.key.keysym, quit)) {
        if (quit) return &kUser;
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
  const std::string& screenshots_;
  std::array<player::Frame, player::WindowHost::kPending> frames_;
  std::deque<std::shared_ptr<const player::Frame>> recent_;  // the frames the pacer may show
  player::Picture arrived_;
  player::Pacer pacer_;
  std::shared_ptr<const player::Frame> held_;  // the frame shown
  display::Image blinking_;                    // a paused text screen, its cursor blinking on
  Clock::time_point paused_since_;
  std::uint64_t blink_phase_ = 0;
  std::uint64_t shown_ = 0;
  std::string scene_;
  player::Osd osd_;
  int osd_alpha_ = 0;
  bool dirty_ = false, announce_;
  bool seeking_ = true, shot_wanted_ = false;  // until the first frame, as after a seek
  std::uint64_t target_ = 0;                   // of the seek under way
  Clock::time_point seek_started_ = Clock::now();
  bool seek_timed_;  // a frame step is no seek
};

// Why there is no display to show a window on, in a few words.
std::string no_display_reason() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (driver && *driver) return std::string("the video driver SDL_VIDEODRIVER=") + driver + " is not available here";
  if (x && *x) return std::string("nothing answers at DISPLAY=") + x;
  if (wayland && *wayland) return std::string("nothing answers at WAYLAND_DISPLAY=") + wayland;
  return "DISPLAY is not set";
}

// SDL's video, on a driver that shows something. Without a display SDL falls back to its
// off-screen driver, which nobody sees.
bool init_video() {
  // Without a runtime directory no compositor can be reached, and trying prints noise.
  if (!std::getenv("XDG_RUNTIME_DIR") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  // The player's own handlers see SIGINT and SIGTERM, also while a display holds it up.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
  SDL_Quit();
  return false;
}

// Checks --start against the show, before any window opens.
bool check_start(const player::StartPoint& start) {
  if (start.frame == 0 && start.scene.empty()) return true;
  std::string scenes;
  std::uint64_t last = 0;
  if (player::reachable(scene64k::main, {start.frame, start.scene, false}, scenes, last)) return true;
  if (!start.scene.empty())
    std::fprintf(stderr, "varnok64k: --start: no scene '%s'; give one of %s, a frame number or a time like 1:23.5\n",
                 start.scene.c_str(), scenes.c_str());
  else
    std::fprintf(
        stderr,
        "varnok64k: --start: the show ends at frame %llu (%s); give an earlier frame or time, or a scene's name\n",
        static_cast<unsigned long long>(last), clock_text(last).c_str());
  return false;
}

player::WindowHost* live_host = nullptr;
std::thread* live_show = nullptr;

// Xlib is about to end the process: the show stops first, so nothing it uses is destroyed
// under it.
[[noreturn]] void lost_display() {
  if (live_host) live_host->stop();
  if (live_show && live_show->joinable()) live_show->join();
  std::fputs("varnok64k: lost the connection to the display\n", stderr);
  _exit(kLostDisplay);
}

void ask_to_close() { close_asked = true; }

[[noreturn]] void close_now() {
  if (live_host) live_host->stop();
  _exit(0);
}

// The console's last text screen, where the player was started; false when it could not be
// written.
bool write_console(const pc::RunResult& result) {
  const std::string text = display::console_utf8(result.text.data());
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "varnok64k: cannot write the closing line: %s\n", std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = Clock::now();
  // A closed pipe is a write error to report, not a signal to die of.
  signal(SIGPIPE, SIG_IGN);
  player::Options options;
  switch (player::parse(argc, argv, options)) {
    case player::Parsed::Done:
      return 0;
    case player::Parsed::Error:
      return kBadUsage;
    case player::Parsed::Run:
      break;
  }
  if (!check_start(options.start)) return kBadUsage;
  player::catch_x11_errors();
  if (!init_video()) {
    std::fprintf(
        stderr,
        "varnok64k: no display to open a window on: %s; varnok64k-capture renders the show to files without one\n",
        no_display_reason().c_str());
    return kBadUsage;
  }
  pc::RunResult result{};
  Ending ending = Ending::User;
  {
    // Until SDL has quit: a display that stops answering may hold up the window's end too.
    player::SignalWatch signals(ask_to_close, close_now);
    player::Window window;
    if (!window.open({options.scale, options.fullscreen, options.native_refresh})) {
      std::fprintf(stderr,
                   "varnok64k: cannot open a window (%s); varnok64k-capture renders the show to files without one\n",
                   SDL_GetError());
      window.close();
      SDL_Quit();
      return kBadUsage;
    }
    const Uint32 ended_event = SDL_RegisterEvents(1);
    player::WindowHost host;
    player::PresentStats stats(started);
    const bool starts_later = options.start.frame > 0 || !options.start.scene.empty();
    if (starts_later) host.seek({options.start.frame, options.start.scene, false});
    std::thread show([&] {
      result = host.play(scene64k::main);
      SDL_Event e{};
      e.type = ended_event;
      SDL_PushEvent(&e);
    });
    live_host = &host;
    live_show = &show;
    player::on_lost_x11_connection(lost_display);
    ending = Player(window, host, ended_event, stats, options.screenshots, starts_later).run();
    host.stop();
    show.join();
    live_host = nullptr;
    live_show = nullptr;
    if (std::getenv("VARNOK64K_STATS")) stats.print(result.time, window.refresh_period(), window.renderer_name());
    window.close();
    SDL_Quit();
  }
  if (ending == Ending::User) return 0;
  if (!write_console(result)) return kWriteFailed;
  return result.status;
}
