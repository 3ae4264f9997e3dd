// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k: plays the show in a window in real time, then leaves the console's last
// text screen in the terminal it was started from.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/exit_status.h"
#include "apps/common/runnable_name.h"
#include "apps/common/screenshot.h"
#include "apps/varnok64k/keyboard.h"
#include "apps/varnok64k/options.h"
#include "apps/varnok64k/pointer.h"
#include "apps/varnok64k/present_stats.h"
#include "apps/varnok64k/signals.h"
#include "apps/varnok64k/window.h"
#include "apps/varnok64k/x11_errors.h"
#include "display/display.h"
#include "pc/machine.h"
#include "scene64k/kept_state.h"
#include "viewer/help_layout.h"
#include "viewer/keys.h"
#include "viewer/playback.h"
#include "viewer/show.h"
#include "viewer/texts.h"
#include "viewer/timeline.h"
#include "viewer/viewing.h"

namespace {

using viewer::Clock;

// Set from the signal watcher, which must not wait on SDL's locks: the window's thread may hold
// them while the display does not answer.
std::atomic<bool> close_asked{false};

enum class Ending { Show, User };

class Player {
 public:
  Player(player::Window& window, viewer::Playback& playback, Uint32 ended_event, player::PresentStats& stats,
         const player::Options& options)
      : window_(window),
        playback_(playback),
        viewer_(playback.viewer()),
        ended_event_(ended_event),
        stats_(stats),
        pointer_(window, viewer_),
        keyboard_(options.pc_keys),
        quit_at_end_(options.quit_at_end),
        help_(viewer::help_entries(viewer::Screen::Window)),
        note_(viewer::help_note(viewer::Screen::Window)) {
    window_.set_timeline(playback.timeline());
  }

  // Presents the frames at every refresh until the show ends or the viewer ends it.
  Ending run() {
    const auto period = window_.refresh_period();
    auto next = Clock::now();
    for (;;) {
      for (SDL_Event e; wait_event(e, next);)
        if (const Ending* ending = handle(e)) return *ending;
      if (player::x11_window_gone() || close_asked) return Ending::User;
      const auto now = Clock::now();
      const bool bar = pointer_.refresh(now);
      const viewer::Step step = playback_.step(now);
      // The bar's timeline is the run's, after the show's key too.
      if (step.timeline_changed) {
        window_.set_timeline(playback_.timeline());
        dirty_ = true;
      }
      if (const auto took = viewer_.take_seek_time()) stats_.seeked(*took);
      const std::uint64_t frame = step.shown ? step.shown->number() : 0;
      // The bar's knob and time follow the frame even where its picture looks as the last.
      if (bar != bar_shown_ || (bar && frame != bar_frame_)) dirty_ = true;
      if (step.redraw || step.line_changed || dirty_) {
        static const display::Image none;
        window_.show(
            step.picture ? *step.picture : none,
            {step.line.text, step.line.alpha, step.help ? &help_ : nullptr, note_, bar, frame, viewer_.paused()});
        bar_shown_ = bar;
        bar_frame_ = frame;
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
    // Unless asked to end with the show, its closing screen stays until the viewer quits.
    if (e.type == ended_event_) return quit_at_end_ ? &kShow : nullptr;
    if (e.type == SDL_WINDOWEVENT) {
      window_.window_event(e.window);
      pointer_.handle(e, Clock::now());
      dirty_ = true;
    } else if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
               e.type == SDL_MOUSEWHEEL) {
      if (pointer_.handle(e, Clock::now()) == viewer::Effect::Fullscreen) window_.toggle_fullscreen();
    } else {
      switch (viewer_.press(keyboard_.action(e), Clock::now())) {
        case viewer::Effect::Quit:
          return &kUser;
        case viewer::Effect::Fullscreen:
          window_.toggle_fullscreen();
          break;
        case viewer::Effect::LeaveFullscreen:
          window_.leave_fullscreen();
          break;
        case viewer::Effect::None:
        case viewer::Effect::Host:
          break;
      }
      // A key that seeks shows where it went.
      if (viewer_.seeking()) pointer_.poke(Clock::now());
    }
    return nullptr;
  }

  player::Window& window_;
  viewer::Playback& playback_;
  viewer::Viewer& viewer_;
  const Uint32 ended_event_;
  player::PresentStats& stats_;
  player::Pointer pointer_;
  player::Keyboard keyboard_;
  const bool quit_at_end_;
  const std::vector<viewer::HelpEntry> help_;
  const std::string note_;
  bool dirty_ = false, bar_shown_ = false;
  std::uint64_t bar_frame_ = 0;
};

// F12's picture, its name printed where the player was started; empty when it was not saved.
std::string save_screenshot(const viewer::PacedFrame& shot, const std::string& folder) {
  std::string error;
  const std::string name = common::save_screenshot(*shot.picture, shot.number(), folder, error);
  if (name.empty()) {
    std::fprintf(stderr, "varnok64k: screenshot not saved: %s\n", error.c_str());
    return name;
  }
  std::printf("%s\n", name.c_str());
  std::fflush(stdout);
  return name;
}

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
  // A click is the viewer's even when it focuses the window (X11 drops one within 10 ms of focus).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
  SDL_Quit();
  return false;
}

std::atomic<bool> display_lost{false};

// Xlib is about to end the process, from whichever thread found the connection gone: the first
// says so and ends it at once, without running a destructor under the show's feet; any other
// waits for that.
[[noreturn]] void lost_display() {
  if (display_lost.exchange(true))
    for (;;) pause();
  std::fputs("varnok64k: lost the connection to the display\n", stderr);
  _exit(common::kLost);
}

void ask_to_close() { close_asked = true; }

[[noreturn]] void close_now() { _exit(0); }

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
      return common::kBadUsage;
    case player::Parsed::WriteFailed:
      return common::kWriteFailed;
    case player::Parsed::Run:
      break;
  }
  viewer::Playback playback(std::make_unique<viewer::KeptShow<scene64k::KeptState>>(
                                scene64k::run_keeping, scene64k::run_from, scene64k::kFrames),
                            options.gentle_flashes, [&options](const viewer::PacedFrame& shot) {
                              return save_screenshot(shot, options.screenshots);
                            });
  if (options.key_at_frame) playback.key_at(*options.key_at_frame);
  // The playback keeps what the run to the start saw, so that the show starts near it.
  if (const std::string why = playback.start_at(options.start); !why.empty()) {
    std::fprintf(stderr, "varnok64k: --start: %s\n", why.c_str());
    return common::kBadUsage;
  }
  // The timeline's marks come from a run of the show of its own, while the window opens and
  // before the playback's run starts: the show's globals are one set.
  viewer::Timeline timeline;
  // Joined on every way out (std::jthread would bring its stop token's code).
  struct Joined : std::thread {
    using std::thread::thread;
    ~Joined() {
      if (joinable()) join();
    }
  } timing([&timeline, &options] {
    viewer::KeptShow<scene64k::KeptState> show(scene64k::run_keeping, scene64k::run_from);
    pc::RunOptions run;
    run.key_at_frame = options.key_at_frame;
    timeline = viewer::timeline_of(show, run);
  });
  player::catch_x11_errors();
  if (!init_video()) {
    // Over SSH or on a console the show can still be seen, in the terminal.
    const bool terminal = isatty(STDOUT_FILENO);
    std::fprintf(stderr, "varnok64k: no display to open a window on: %s; %s %s\n", no_display_reason().c_str(),
                 common::runnable_name(terminal ? "varnok64k-term" : "varnok64k-capture").c_str(),
                 terminal ? "plays the show in this terminal" : "renders the show to files without one");
    return common::kBadUsage;
  }
  pc::RunResult result{};
  Ending ending = Ending::User;
  {
    // Until SDL has quit: a display that stops answering may hold up the window's end too.
    player::SignalWatch signals(ask_to_close, close_now);
    player::Window window;
    if (!window.open({options.scale, options.fullscreen, options.native_refresh})) {
      std::fprintf(stderr, "varnok64k: cannot open a window (%s); %s renders the show to files without one\n",
                   SDL_GetError(), common::runnable_name("varnok64k-capture").c_str());
      window.close();
      SDL_Quit();
      return common::kBadUsage;
    }
    const Uint32 ended_event = SDL_RegisterEvents(1);
    player::PresentStats stats(started);
    timing.join();
    playback.set_timeline(std::move(timeline));
    playback.start(
        [ended_event] {
          SDL_Event e{};
          e.type = ended_event;
          SDL_PushEvent(&e);
        },
        options.paused);
    playback.viewer().set_loop_show(options.loop);
    player::on_lost_x11_connection(lost_display);
    ending = Player(window, playback, ended_event, stats, options).run();
    result = playback.stop();
    // Quit on the closing screen, the show's end is the player's: its closing line and status.
    if (ending == Ending::User && playback.on_closing_screen()) ending = Ending::Show;
    if (std::getenv("VARNOK64K_STATS")) {
      stats.print(result.time, window.refresh_period(), window.renderer_name());
      if (const auto key = playback.key_frame())
        std::fprintf(stderr, "varnok64k: the show's key at frame %llu\n", static_cast<unsigned long long>(*key));
    }
    window.close();
    SDL_Quit();
  }
  if (ending == Ending::User) return 0;
  if (!write_console(result)) return common::kWriteFailed;
  return result.status;
}
