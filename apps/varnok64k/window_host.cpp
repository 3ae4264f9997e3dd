// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k/window_host.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"

namespace player {

namespace {

// One dot clock is 1e9 / 25175000 = 40000 / 1007 nanoseconds.
constexpr std::int64_t kNsNumerator = 40000;
constexpr std::int64_t kNsDenominator = 1007;
static_assert(pc::kTicksPerSecond * kNsNumerator == 1'000'000'000ull * kNsDenominator);

}  // namespace

bool reaches(const Target& target, std::uint64_t frame, const char* scene) {
  if (frame < target.frame) return false;
  if (target.scene.empty()) return true;
  return (strcasecmp(target.scene.c_str(), scene) == 0) != target.leave;
}

void WindowHost::start() {
  std::lock_guard lock(mutex_);
  anchor(0);
}

pc::RunResult WindowHost::play(void (*show)()) {
  for (;;) {
    pc::RunOptions options;
    {
      std::lock_guard lock(mutex_);
      rerun_ = false;
      newest_ = 0;
      reached_ = 0;
      scene_starts_.clear();
      options.key_at = key_at_;
      anchor(0);
    }
    pc::RunResult result = pc::run(*this, show, options);
    std::lock_guard lock(mutex_);
    if (!rerun_ || stopping_) return result;
  }
}

Clock::time_point WindowHost::wall(pc::Ticks t) const {
  const auto ticks = static_cast<std::int64_t>(t) - static_cast<std::int64_t>(anchor_ticks_);
  return anchor_wall_ + std::chrono::nanoseconds(ticks * kNsNumerator / kNsDenominator);
}

void WindowHost::anchor(pc::Ticks t) {
  anchor_wall_ = clock_();
  anchor_ticks_ = reached_ = t;
}

pc::Ticks WindowHost::catch_up(pc::Ticks now) {
  std::lock_guard lock(mutex_);
  if (seeking_ || paused_) return now;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(clock_() - anchor_wall_).count();
  const pc::Ticks wall_now =
      anchor_ticks_ + static_cast<pc::Ticks>(std::max<std::int64_t>(elapsed, 0)) * kNsDenominator / kNsNumerator;
  // More than a frame late means this machine is too slow: the retraces already past are
  // skipped, whole, so the frames stay those the capture tool writes.
  return pc::skip_late_retraces(now, wall_now);
}

void WindowHost::wait_until(pc::Ticks t) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_ || rerun_) throw pc::Stop{};
    if (seeking_) break;
    if (paused_) {
      if (t <= step_limit_) break;
      wake_.wait(lock);
    } else {
      const Clock::duration left = wall(t) - clock_();
      if (left <= Clock::duration::zero()) break;
      wake_.wait_for(lock, left);
    }
  }
  reached_ = t;
}

void WindowHost::frame(const pc::FrameView& view) {
  std::lock_guard lock(mutex_);
  newest_ = view.number;
  if (scene_starts_.empty() || std::strcmp(scene_starts_.back().second, view.scene) != 0)
    scene_starts_.emplace_back(view.number, view.scene);
  if (key_wanted_) {
    key_wanted_ = false;
    if (key_at_ == pc::kNever) {
      key_at_ = view.time;
      pc::press_key_at(view.time);
    }
  }
  if (seeking_) {
    // A next-scene seek asked for before any frame was shown leaves the scene the show is in.
    if (target_.leave && target_.scene.empty()) target_.scene = view.scene;
    if (!reaches(target_, view.number, view.scene)) return;
    seeking_ = false;
    anchor(view.time);
    if (paused_) step_limit_ = view.time;
  }
  // A window that has not taken the frames for a while gets the newest ones.
  if (pending_count_ == kPending) {
    std::rotate(pending_.begin(), pending_.begin() + 1, pending_.end());
    --pending_count_;
  }
  pending_[pending_count_++] = view;
}

void WindowHost::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void WindowHost::seek(const Target& target) {
  {
    std::lock_guard lock(mutex_);
    const char* current = scene_starts_.empty() ? "" : scene_starts_.back().second;
    // Ahead of the show's clock the show runs on; behind it, it starts afresh, keeping the
    // viewer's key when it came before the target (a restart keeps none).
    const bool ahead = !rerun_ && (target.frame > newest_ || (target.leave && target.scene == current));
    if (!ahead) {
      rerun_ = true;
      if (target.frame == 0 || key_at_ > pc::retrace_time(target.frame)) key_at_ = pc::kNever;
    }
    target_ = target;
    seeking_ = true;
    pending_count_ = 0;
  }
  wake_.notify_all();
}

void WindowHost::set_paused(bool paused) {
  {
    std::lock_guard lock(mutex_);
    if (paused == paused_) return;
    paused_ = paused;
    // Paused before the first retrace, the show still gets as far as its first frame.
    if (paused)
      step_limit_ = std::max(reached_, pc::retrace_time(0));
    else
      anchor(reached_);
  }
  wake_.notify_all();
}

bool WindowHost::paused() {
  std::lock_guard lock(mutex_);
  return paused_;
}

void WindowHost::step() {
  {
    std::lock_guard lock(mutex_);
    if (paused_ && !seeking_) step_limit_ = pc::retrace_time(newest_ + 1);
  }
  wake_.notify_all();
}

void WindowHost::press_key() {
  std::lock_guard lock(mutex_);
  if (!paused_ && !seeking_) key_wanted_ = true;
}

int WindowHost::take(std::array<Frame, kPending>& out) {
  std::lock_guard lock(mutex_);
  const int n = pending_count_;
  for (int i = 0; i < n; ++i) out[i] = pending_[i];
  pending_count_ = 0;
  return n;
}

std::uint64_t WindowHost::previous_scene_start(std::uint64_t number) {
  std::lock_guard lock(mutex_);
  std::size_t i = 0;
  while (i + 1 < scene_starts_.size() && scene_starts_[i + 1].first <= number) ++i;
  return i > 0 ? scene_starts_[i - 1].first : 0;
}

}  // namespace player

namespace player {

bool reachable(void (*show)(), const Target& target, std::string& scenes, std::uint64_t& last) {
  // A host that never waits and stops the show at the target.
  struct Probe : pc::Host {
    const Target& target;
    std::string& scenes;
    std::uint64_t& last;
    const char* scene = "";
    bool found = false;
    Probe(const Target& t, std::string& s, std::uint64_t& l) : target(t), scenes(s), last(l) {}
    void frame(const pc::FrameView& view) override {
      last = view.number;
      if (std::strcmp(scene, view.scene) != 0 && std::strcmp(view.scene, "main") != 0)
        scenes += (scenes.empty() ? "" : ", ") + std::string(scene = view.scene);
      if ((found = reaches(target, view.number, view.scene))) throw pc::Stop{};
    }
  } probe(target, scenes, last);
  pc::run(probe, show);
  return probe.found;
}

}  // namespace player
