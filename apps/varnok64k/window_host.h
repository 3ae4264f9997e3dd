// SPDX-License-Identifier: GPL-3.0-or-later
// The show's side of the window player: each wait sleeps until its emulated time on the
// wall clock, unless the viewer has paused the clock or a seek runs it ahead without waiting;
// the frames produced since the window last took them are kept for the window's thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pc/frame_copy.h"
#include "pc/machine.h"
#include "pc/process.h"

namespace player {

using Clock = std::chrono::steady_clock;

using Frame = pc::FrameCopy;

// Where a seek goes: the first frame from `frame` on whose scene is `scene` (any scene when
// empty), or, with `leave` set, whose scene is another than `scene`.
struct Target {
  std::uint64_t frame = 0;
  std::string scene;
  bool leave = false;
};

// Whether a frame is the one a seek looks for.
bool reaches(const Target& target, std::uint64_t frame, const char* scene);

class WindowHost : public pc::Host {
 public:
  // Where the wall's time comes from; a test hands in a clock of its own.
  using WallClock = std::function<Clock::time_point()>;
  explicit WindowHost(WallClock clock = Clock::now) : clock_(std::move(clock)) {}

  // Emulated time 0 is the moment of this call.
  void start();
  // Show thread: plays the show until it ends or stop(), starting it again for every seek
  // back; returns what the last run left.
  pc::RunResult play(void (*show)());

  pc::Ticks catch_up(pc::Ticks now) override;
  void wait_until(pc::Ticks t) override;
  void frame(const pc::FrameView& view) override;

  // From the window's thread.
  void stop();
  void seek(const Target& target);
  void set_paused(bool paused);
  bool paused();
  // While paused: the clock runs on to the next frame.
  void step();
  // The show's key, waiting from the next frame on; ignored while paused or seeking.
  void press_key();
  // The frames produced since the last call, oldest first (at most kPending).
  static constexpr int kPending = 2;
  int take(std::array<Frame, kPending>& out);
  // The first frame of the scene before the one that frame `number` belongs to.
  std::uint64_t previous_scene_start(std::uint64_t number);

 private:
  Clock::time_point wall(pc::Ticks t) const;
  void anchor(pc::Ticks t);

  WallClock clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false, rerun_ = false, seeking_ = false, paused_ = false;
  Target target_;
  pc::Ticks step_limit_ = 0;  // while paused, the clock may run up to here
  pc::Ticks reached_ = 0;     // where the show's clock stands
  Clock::time_point anchor_wall_;
  pc::Ticks anchor_ticks_ = 0;  // wall(anchor_ticks_) == anchor_wall_
  bool key_wanted_ = false;
  pc::Ticks key_at_ = pc::kNever;  // the viewer's key in this run, kept over a seek past it
  std::uint64_t newest_ = 0;
  std::vector<std::pair<std::uint64_t, const char*>> scene_starts_;
  std::array<Frame, kPending> pending_;
  int pending_count_ = 0;
};

}  // namespace player

namespace player {

// Whether the show, with no key given, reaches the target. `scenes` gets the names of the
// scenes it plays on the way, `last` the last frame it got to.
bool reachable(void (*show)(), const Target& target, std::string& scenes, std::uint64_t& last);

}  // namespace player
