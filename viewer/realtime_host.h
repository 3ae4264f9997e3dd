// SPDX-License-Identifier: GPL-3.0-or-later
// The show's side of every real-time screen: each wait lasts until its emulated time on the wall
// clock (at the viewer's speed), unless the viewer has paused the clock or a seek runs it ahead
// without waiting. A late wall skips whole retraces, and frames are numbered without them, as the
// capture tool numbers them. Frames from a seek's target on join one pacing queue that the
// screen's side takes from at each refresh.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pc/frame_copy.h"
#include "pc/machine.h"
#include "pc/process.h"
#include "viewer/host_state.h"
#include "viewer/pacing.h"
#include "viewer/show.h"

namespace viewer {

using Clock = std::chrono::steady_clock;

// How the show's side waits for a moment of the wall clock. A thread sleeps; the page yields.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns by `until` at the latest, and soon after a wake(); may also return early.
  virtual void wait(Clock::time_point until) = 0;
  // From any thread.
  virtual void wake() = 0;
  // Whether a wait that is due already should wait all the same, for a moment: a page whose
  // thread the show has held too long lets the page in between two frames of a late show.
  virtual bool held_long() { return false; }
  // Ends the run under way for good, from the show's side: the next play goes on from there. A
  // thread unwinds by pc::Stop; the page, whose build has no exceptions, drops the show's stack.
  [[noreturn]] virtual void leave();
};

// A show thread that sleeps until the moment, or until another thread wakes it.
class ThreadWaiter : public Waiter {
 public:
  void wait(Clock::time_point until) override;
  void wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wake_ = false;
};

// Where a seek goes: `frame`; or, with `scene`, the first frame from `frame` on whose scene has that
// name (in any case); or, with `scenes`, the first frame of the scene that many after (before, when
// negative; 0: its own) the scene of `frame`. Then `frames` on (back when negative), never before 0.
struct Target {
  std::uint64_t frame = 0;
  std::string scene;
  std::optional<int> scenes;
  std::int64_t frames = 0;
};

// The show's clock against the wall's: 1/8, 1/4, 1/2, 1 or 2 emulated seconds a second.
struct Speed {
  int numerator = 1, denominator = 1;
};

class RealTimeHost : public pc::Host {
 public:
  using WallClock = std::function<Clock::time_point()>;
  RealTimeHost(Show& show, Waiter& waiter, WallClock clock = Clock::now);

  // The show's side: plays until the show ends or stop(), going back for every seek behind the
  // show's clock (from the nearest state kept at or before the target); returns what the last
  // run left.
  pc::RunResult play();
  // After play: the screen as the show left it stays, a frame at each retrace so that a text
  // cursor blinks on, until stop() or a seek behind it (which leaves for the next play). A seek
  // past the show's end lands on it.
  [[noreturn]] void linger();
  // Before play: runs the show without waiting until the target, keeping the scenes' states, so
  // that play starts near it. False when the show ends first; `scenes` gets the names of the scenes
  // it played (without the closing "main"), `last` the last frame.
  bool probe(const Target& target, std::string& scenes, std::uint64_t& last);

  pc::Ticks catch_up(pc::Ticks now) override;
  void wait_until(pc::Ticks t) override;
  void frame(const pc::FrameView& view) override;

  // The screen's side, from any thread.
  void stop();
  // A restart forgets the viewer's key; other seeks keep it when it came before their target.
  void seek(const Target& target, bool restart = false);
  // A seek to a moment of the run whose show's key came at `key` (a link's): unless the run has
  // that key already, it goes back to take it, the scenes and states seen after the earlier of
  // the two keys forgotten. A target before the key is a moment without it.
  void seek_with_key(const Target& target, std::uint64_t key);
  void set_paused(bool paused);
  bool paused();
  void set_speed(Speed speed);
  // The show's key, waiting from the next frame on; ignored while paused or seeking.
  void press_key();
  // At a refresh: the picture to present now, or nullptr when it has not changed; `shown` gets the
  // frame due now (empty until the first frame from a seek's target has come).
  Picture refresh(PacedFrame& shown);
  // Whether a seek has not reached its target yet.
  bool seeking();
  // A state that another run of the same show kept without a key (the page's worker): seeks go on
  // from it as from the host's own, while the viewer's key does not come before it.
  void offer(KeptPoint point);
  // Before probe or play: the show's key waits from that frame on (as the capture tool's
  // --key-at-frame), until a restart or a seek before it.
  void key_at(std::uint64_t frame);

  // What is known of the run as it is, the show's key with it (the timeline's facts): where the
  // key came, the scenes' first frames seen so far, and the frames of the show, its closing
  // screen not counted. The length is the run's once it has ended, else the show's without a key.
  struct SceneStart {
    std::uint64_t frame;
    std::string scene;
  };
  std::optional<std::uint64_t> key_frame();
  std::vector<SceneStart> scene_starts();
  std::uint64_t length();
  bool ended();  // the run has reached its end: length() is its own
  // The first frame of the scene a frame is in, once the run has been there.
  std::optional<std::uint64_t> scene_start(std::uint64_t frame);
  // The retraces the wall was too late for in this run.
  std::uint64_t skipped();

 private:
  pc::RunResult run_once(const std::optional<KeptPoint>& from, const pc::RunOptions& options);
  void keep(KeptPoint point);
  std::optional<std::uint64_t> resolve(const Target& target) const;
  void record(const pc::FrameView& view, std::uint64_t number);
  void forget_after(std::uint64_t frame);
  // The run under way ends, and the next goes to the seek's target from the nearest state kept.
  void go_back(std::optional<std::uint64_t> at, bool restart);
  // The seek under way ends on the frame of time t: the clock goes on from there.
  void land(pc::Ticks t);
  std::optional<KeptPoint> nearest_kept(std::uint64_t frame) const;
  // The emulated moment a wall time is at, and back.
  pc::Ticks ticks_at(Clock::time_point t) const;
  Clock::time_point wall(pc::Ticks t) const;
  void anchor(pc::Ticks t);
  void on(HostEvent event) { state_ = next(state_, event); }
  void queue(const pc::FrameView& view, std::uint64_t number, std::unique_lock<std::mutex>& lock);

  Show& show_;
  Waiter& waiter_;
  WallClock clock_;
  std::mutex mutex_;
  HostState state_ = HostState::Playing;
  Target target_;
  std::optional<std::uint64_t> rerun_to_;  // where the next run must get to
  Speed speed_;
  pc::Ticks step_limit_ = 0;  // while paused, the clock may run up to here
  pc::Ticks reached_ = 0;     // where the show's clock stands
  Clock::time_point anchor_wall_;
  pc::Ticks anchor_ticks_ = 0;  // wall(anchor_ticks_) == anchor_wall_
  bool key_wanted_ = false;
  std::optional<std::uint64_t> key_;  // the frame from which the viewer's key waits, kept over seeks past it
  std::uint64_t skipped_ = 0;
  std::optional<std::uint64_t> newest_;  // the last frame of this run
  std::uint64_t known_ = 0;              // frames 0 to known_ - 1 have been seen with the key as it is
  std::vector<SceneStart> starts_;       // of the scenes among them
  std::optional<std::uint64_t> ended_;   // the frames of the show when the run got to its end
  // Kept states, in the order of their frames; none lies after the viewer's key, so each holds for
  // the key as it is.
  std::vector<KeptPoint> kept_;
  std::vector<KeptPoint> offered_;  // in the order of their frames; kept over keys and seeks
  // Where the run under way began. The host holds it, not the run: a run the page leaves drops
  // its stack without its destructors, and what a local held would never be freed.
  std::optional<KeptPoint> from_;
  unsigned serial_ = 0;  // of the seek: a frame made ready for an earlier one is not queued
  std::shared_ptr<const pc::FrameCopy> last_;
  Picture last_picture_;
  Pacer pacer_;
};

// Probes the show for where a viewer asked it to start (see probe), unless that is its start;
// empty when the show gets there, else what to tell them.
std::string start_refusal(RealTimeHost& host, const Target& start);

}  // namespace viewer
