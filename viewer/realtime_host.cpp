// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting on the wall clock at the viewer's speed, seeks run from the nearest kept state, and
// the frames queued for the screen.
#include "viewer/realtime_host.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "viewer/texts.h"

namespace viewer {

namespace {

// One dot clock is 1e9 / 25175000 = 40000 / 1007 nanoseconds.
constexpr std::int64_t kNsNumerator = 40000;
constexpr std::int64_t kNsDenominator = 1007;
// Checked at compile time because both conversions below rest on this ratio: 25175000 * 40000 and
// 1e9 * 1007 are both 1.007e12, so no rounding is built into it.
static_assert(pc::kTicksPerSecond * kNsNumerator == 1'000'000'000ull * kNsDenominator);

// Whether two frames look the same on screen.
bool same_picture(const pc::FrameCopy& a, const pc::FrameView& b) {
  // The modes are compared first, so that the bytes kept in the copy are then held against the
  // buffer of that same mode.
  if (a.mode != b.mode || !std::equal(a.dac.begin(), a.dac.end(), b.dac)) return false;
  if (a.mode == pc::kModeGraphics) return std::equal(a.bytes.begin(), a.bytes.end(), b.screen);
  // A text picture also depends on the cursor: its place, and its blink phase, which stays the
  // same while the frame number divided by kCursorBlinkFrames does.
  return std::equal(a.bytes.begin(), a.bytes.end(), b.text) && a.cursor_col == b.cursor_col &&
         a.cursor_row == b.cursor_row &&
         a.number / display::kCursorBlinkFrames == b.number / display::kCursorBlinkFrames;
}

}  // namespace

void Waiter::leave() { throw pc::Stop{}; }

void ThreadWaiter::wait(Clock::time_point until) {
  std::unique_lock lock(mutex_);
  // The flag makes a wake() that came before this wait count: the predicate is already true and
  // the wait returns at once.
  woken_.wait_until(lock, until, [this] { return wake_; });
  // One wake() ends one wait: cleared under the lock, or every later wait would return at once.
  wake_ = false;
}

void ThreadWaiter::wake() {
  {
    std::lock_guard lock(mutex_);
    wake_ = true;
  }
  // Notified after the lock is released, so that the woken thread need not wait for it again.
  woken_.notify_all();
}

RealTimeHost::RealTimeHost(Show& show, Waiter& waiter, WallClock clock)
    : show_(show), waiter_(waiter), clock_(std::move(clock)) {
  anchor(0);
}

pc::RunResult RealTimeHost::run_once(const std::optional<KeptPoint>& from, const pc::RunOptions& options) {
  const Show::Keeper keeper = [this](KeptPoint point) { keep(std::move(point)); };
  return from ? show_.run_from(*this, *from, options, keeper) : show_.run(*this, options, keeper);
}

pc::RunResult RealTimeHost::play() {
  // Each turn is one run of the show. The lock is held only before and after it, since the run
  // calls back into keep(), wait_until() and frame(), which take the lock themselves.
  for (;;) {
    pc::RunOptions options;
    {
      std::lock_guard lock(mutex_);
      on(HostEvent::RunBegins);
      skipped_ = 0;
      newest_.reset();
      last_.reset();
      // Reads the target before the next line clears it; with none, the search is for a state at
      // frame 0, and without a kept state the run begins at the show's start.
      from_ = nearest_kept(rerun_to_.value_or(0));
      rerun_to_.reset();
      options.key_at_frame = key_;
      anchor(0);
    }
    pc::RunResult result = run_once(from_, options);
    std::lock_guard lock(mutex_);
    // A seek that ended the run has left its target in rerun_to_, which the next turn picks up.
    if (runs_again(state_)) continue;
    // The show got to its end by itself: its frames are the run's.
    if (state_ != HostState::Stopped) ended_ = known_;
    return result;
  }
}

bool RealTimeHost::probe(const Target& target, std::string& scenes, std::uint64_t& last) {
  {
    std::lock_guard lock(mutex_);
    on(HostEvent::Probe);
    target_ = target;
  }
  pc::RunOptions options;
  options.key_at_frame = key_;
  run_once(std::nullopt, options);
  std::lock_guard lock(mutex_);
  on(HostEvent::ProbeEnds);
  for (const SceneStart& s : starts_)
    if (s.scene != "main") scenes += (scenes.empty() ? "" : ", ") + s.scene;
  // known_ counts frames from 0, so the last one is one less; a show without frames gives 0.
  last = known_ > 0 ? known_ - 1 : 0;
  // Resolved only after the run, when the scenes it played are in starts_. A frame number past the
  // end resolves too, hence the check against known_.
  const std::optional<std::uint64_t> at = resolve(target);
  if (!at || *at >= known_) return false;
  rerun_to_ = at;
  return true;
}

namespace {

// Into points kept in the order of their frames, one per frame: the newest takes its place.
void insert(std::vector<KeptPoint>& points, KeptPoint point) {
  // With points at 0, 400 and 900, a new one at 400 replaces the old, and one at 500 goes in
  // before 900. The other points keep their order.
  const auto at = std::lower_bound(points.begin(), points.end(), point.frame,
                                   [](const KeptPoint& k, std::uint64_t frame) { return k.frame < frame; });
  if (at != points.end() && at->frame == point.frame)
    *at = std::move(point);
  else
    points.insert(at, std::move(point));
}

}  // namespace

void RealTimeHost::keep(KeptPoint point) {
  std::lock_guard lock(mutex_);
  // A run that is about to end may hold a key the viewer has just taken back.
  if (runs_again(state_) || (key_ && point.frame > *key_)) return;
  insert(kept_, std::move(point));
}

void RealTimeHost::offer(KeptPoint point) {
  std::lock_guard lock(mutex_);
  insert(offered_, std::move(point));
}

// The caller holds the lock. With states at 0, 400 and 900, a search from frame 1000 gives 900,
// but 400 when the key came at 700. Of two at the same frame the host's own wins, as it is looked
// at first.
std::optional<KeptPoint> RealTimeHost::nearest_kept(std::uint64_t frame) const {
  std::optional<KeptPoint> found;
  for (const std::vector<KeptPoint>* points : {&kept_, &offered_})
    for (const KeptPoint& k : *points)
      if (k.frame <= frame && (!key_ || k.frame <= *key_) && (!found || k.frame > found->frame)) found = k;
  return found;
}

// Called when the key changes: what was seen up to `frame` still holds, that frame included. For
// 300, known_ falls to at most 301 and a scene that began at 301 is dropped. offered_ stays whole,
// because nearest_kept() holds it against the key at each search.
void RealTimeHost::forget_after(std::uint64_t frame) {
  if (ended_ && *ended_ > frame + 1) ended_.reset();
  std::erase_if(starts_, [frame](const SceneStart& s) { return s.frame > frame; });
  std::erase_if(kept_, [frame](const KeptPoint& k) { return k.frame > frame; });
  known_ = std::min(known_, frame + 1);
}

// The caller holds the lock. Empty means not known yet, not impossible: frame() asks again at each
// frame of a seek, as starts_ and known_ grow.
std::optional<std::uint64_t> RealTimeHost::resolve(const Target& target) const {
  std::uint64_t base = target.frame;
  if (!target.scene.empty()) {
    std::optional<std::uint64_t> found;
    for (std::size_t i = 0; i < starts_.size() && !found; ++i) {
      if (strcasecmp(starts_[i].scene.c_str(), target.scene.c_str()) != 0) continue;
      // A scene ends where the next begins, the last one at known_. If a scene runs from 100 to
      // 399 and again from 900, a target frame of 200 gives 200, and 500 gives 900.
      const std::uint64_t end = i + 1 < starts_.size() ? starts_[i + 1].frame : known_;
      if (target.frame < end) found = std::max(starts_[i].frame, target.frame);
    }
    if (!found) return std::nullopt;
    base = *found;
  } else if (target.scenes) {
    if (target.frame >= known_ || starts_.empty()) return std::nullopt;
    std::ptrdiff_t i = 0;
    while (i + 1 < static_cast<std::ptrdiff_t>(starts_.size()) && starts_[i + 1].frame <= target.frame) ++i;
    // Signed, so that going back too far stops at the first scene: three back from the second
    // gives index -2, taken as 0.
    const std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i + *target.scenes);
    if (j >= static_cast<std::ptrdiff_t>(starts_.size())) return std::nullopt;
    base = starts_[j].frame;
  }
  if (target.frames < 0 && static_cast<std::uint64_t>(-target.frames) > base) return 0;
  // A negative `frames` wraps in the cast and the sum wraps back: base 100 and -20 give 80. The
  // line above has already caught a result below 0.
  return base + static_cast<std::uint64_t>(target.frames);
}

// Multiplies before dividing to keep the precision. At half speed, 1007 ticks past the anchor are
// 1007 * 40000 * 2 / 1007 = 80000 ns. The difference is signed, as t may lie before the anchor.
Clock::time_point RealTimeHost::wall(pc::Ticks t) const {
  const auto ticks = static_cast<std::int64_t>(t) - static_cast<std::int64_t>(anchor_ticks_);
  return anchor_wall_ +
         std::chrono::nanoseconds(ticks * kNsNumerator * speed_.denominator / (kNsDenominator * speed_.numerator));
}

// The inverse of wall(): 80000 ns at half speed are 1007 ticks again. A time before the anchor
// counts as the anchor itself.
pc::Ticks RealTimeHost::ticks_at(Clock::time_point t) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(t - anchor_wall_).count();
  return anchor_ticks_ + static_cast<pc::Ticks>(std::max<std::int64_t>(elapsed, 0)) * kNsDenominator *
                             speed_.numerator / (kNsNumerator * speed_.denominator);
}

// Pairs an emulated moment with the present wall time. Needed whenever the two clocks have run
// apart, after a pause or a seek, or the whole gap would count as lateness.
void RealTimeHost::anchor(pc::Ticks t) {
  anchor_wall_ = clock_();
  anchor_ticks_ = reached_ = t;
}

pc::Ticks RealTimeHost::catch_up(pc::Ticks now) {
  std::lock_guard lock(mutex_);
  // While seeking or paused the show does not follow the wall, so there is no lateness to make up.
  if (viewer::seeking(state_) || viewer::paused(state_)) return now;
  const pc::Ticks wall_now = ticks_at(clock_());
  // More than a frame late means this machine is too slow: the retraces already past are
  // skipped, whole, so the frames stay those the capture tool writes.
  const pc::Ticks from = pc::skip_late_retraces(now, wall_now);
  // frame() takes this count off the numbers of the frames that follow, which closes the gap the
  // skipped retraces leave.
  skipped_ += (from - now) / pc::kTicksPerRetrace;
  return from;
}

void RealTimeHost::wait_until(pc::Ticks t) {
  std::unique_lock lock(mutex_);
  // Everything is looked at afresh after each wait, because a wait may return early and the state,
  // speed or anchor may have changed meanwhile.
  for (;;) {
    if (leaving(state_)) {
      // Released first because leave() does not return, and where it drops the stack no destructor
      // would release the lock.
      lock.unlock();
      waiter_.leave();
    }
    if (viewer::seeking(state_)) break;
    // The farthest moment there is: a paused show past its step limit waits for a wake().
    Clock::time_point until = Clock::time_point::max();
    if (viewer::paused(state_)) {
      if (t <= step_limit_) break;
    } else {
      until = wall(t);
      if (clock_() >= until && !waiter_.held_long()) break;
    }
    // The lock must be free during the wait, or the screen's side could not change the state that
    // ends it.
    lock.unlock();
    waiter_.wait(until);
    lock.lock();
  }
  reached_ = t;
}

void RealTimeHost::record(const pc::FrameView& view, std::uint64_t number) {
  newest_ = number;
  // A rerun passes frames seen before; only new ones may add a scene, so starts_ stays in order
  // without repeats.
  if (number < known_) return;
  if (starts_.empty() || starts_.back().scene != view.scene) starts_.push_back({number, view.scene});
  known_ = number + 1;
}

void RealTimeHost::frame(const pc::FrameView& view) {
  std::unique_lock lock(mutex_);
  // After three skipped retraces, the machine's frame 103 is frame 100 here.
  const std::uint64_t number = view.number - skipped_;
  record(view, number);
  if (key_wanted_) {
    key_wanted_ = false;
    // A key already set stands; a second press changes nothing.
    if (!key_) {
      key_ = number;
      // An earlier run without the key may have gone further than this frame; what it saw past
      // here no longer holds.
      forget_after(number);
      pc::press_key_at(view.time);
    }
  }
  if (viewer::seeking(state_)) {
    const std::optional<std::uint64_t> at = resolve(target_);
    // Frames short of the target are recorded but never reach the screen.
    if (!at || number < *at) return;
    const bool probing = state_ == HostState::Probing;
    // A target known only now (frames back from a scene's start) may lie behind.
    if (number > *at && !probing) return go_back(at, false);
    // The probe stops at its target; play goes on from there.
    if (probing) throw pc::Stop{};
    land(view.time);
  }
  queue(view, number, lock);
}

void RealTimeHost::land(pc::Ticks t) {
  on(HostEvent::Landed);
  anchor(t);
  // Lets a paused show run as far as the frame it landed on and no further.
  if (viewer::paused(state_)) step_limit_ = t;
}

// Enters and returns with the lock held, but copies and draws without it, so that the screen's
// side is not kept waiting. The serial number read before tells afterwards whether a seek came in
// between; if so the frame is dropped. A frame that looks like the last one shares its picture
// instead of being drawn again.
void RealTimeHost::queue(const pc::FrameView& view, std::uint64_t number, std::unique_lock<std::mutex>& lock) {
  // Numbered as the capture tool numbers it, so that its cursor blinks as in the capture's frame.
  pc::FrameView numbered = view;
  numbered.number = number;
  numbered.time = pc::retrace_time(number);
  const bool same = last_ && same_picture(*last_, numbered);
  const unsigned serial = serial_;
  Picture picture = last_picture_;
  lock.unlock();
  auto copy = std::make_shared<const pc::FrameCopy>(numbered);
  if (!same) picture = std::make_shared<const display::Image>(display::render(numbered));
  lock.lock();
  if (serial != serial_) return;
  last_ = copy;
  last_picture_ = picture;
  pacer_.arrived({std::move(copy), std::move(picture)});
}

void RealTimeHost::linger() {
  const pc::Machine& m = pc::machine();
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    number = newest_ ? *newest_ + 1 : 0;
  }
  // Starts at the first retrace after the machine's clock: from 2.5 retraces it is the third, from
  // exactly 3 the fourth. The loop ends only through wait_until(), which leaves.
  for (pc::Ticks t = (m.now / pc::kTicksPerRetrace + 1) * pc::kTicksPerRetrace;; t += pc::kTicksPerRetrace, ++number) {
    wait_until(t);
    const pc::FrameView view{
        number, t, m.mode, m.screen.data(), m.text.data(), m.dac.data(), m.cursor_col, m.cursor_row, m.scenes.back()};
    std::unique_lock lock(mutex_);
    record(view, number);
    // No later frame of the show will come, so a seek still under way ends here whatever its
    // target.
    if (viewer::seeking(state_)) land(t);
    queue(view, number, lock);
  }
}

void RealTimeHost::stop() {
  {
    std::lock_guard lock(mutex_);
    on(HostEvent::Stop);
  }
  waiter_.wake();
}

void RealTimeHost::seek(const Target& target, bool restart) {
  {
    std::lock_guard lock(mutex_);
    target_ = target;
    const std::optional<std::uint64_t> at = resolve(target);
    // Behind the show's clock the show goes back; ahead of it the show runs on, unless a state
    // kept on the way is nearer.
    const std::optional<KeptPoint> kept = at ? nearest_kept(*at) : std::nullopt;
    SeekFacts facts;
    facts.restart = restart;
    facts.run_has_frames = newest_.has_value();
    // The newest frame itself counts as behind, since it has already been played: at frame 500, a
    // seek to 500 needs another run.
    facts.behind_the_clock = at && newest_ && *at <= *newest_;
    facts.before_the_key = at && key_ && *at < *key_;
    facts.kept_state_ahead = kept && newest_ && kept->frame > *newest_;
    if (seek_event(state_, facts) == HostEvent::SeekBack)
      go_back(at, restart);
    else
      on(HostEvent::SeekOn);
    // Three places may hold frames from before the seek: one being drawn, which the serial number
    // rejects, those queued, and the last one, which would otherwise lend its picture to the next.
    ++serial_;
    pacer_.clear();
    last_.reset();
  }
  waiter_.wake();
}

void RealTimeHost::seek_with_key(const Target& target, std::uint64_t key) {
  bool same = true;
  {
    std::lock_guard lock(mutex_);
    if (key_ != key) {
      same = false;
      // Runs with the two keys are alike up to the earlier one: for keys at 300 and 700, what was
      // seen up to frame 300 stays.
      forget_after(key_ ? std::min(*key_, key) : key);
      key_ = key;
      target_ = target;
      // Resolved after the forgetting, so that the target is sought only among scenes that hold
      // for the new key.
      go_back(resolve(target), false);
      ++serial_;
      pacer_.clear();
      last_.reset();
    }
  }
  // The run has that key already: an ordinary seek.
  if (same) return seek(target);
  waiter_.wake();
}

void RealTimeHost::go_back(std::optional<std::uint64_t> at, bool restart) {
  // The viewer's key is kept when it came before the target.
  if (key_ && (restart || (at && *at < *key_))) {
    forget_after(*key_);
    key_.reset();
    at = resolve(target_);
  }
  on(HostEvent::SeekBack);
  // A target still unknown lies past every frame seen: the last state kept is the nearest.
  rerun_to_ = at.value_or(known_);
}

void RealTimeHost::set_paused(bool paused) {
  {
    std::lock_guard lock(mutex_);
    const HostState was = state_;
    on(paused ? HostEvent::Pause : HostEvent::Resume);
    // Resuming a show that runs already must not move the anchor, as that would shift its clock.
    if (state_ == was) return;
    // Paused before the first retrace, the show still gets as far as its first frame.
    if (paused)
      step_limit_ = std::max(reached_, pc::retrace_time(0));
    else
      anchor(reached_);
  }
  waiter_.wake();
}

bool RealTimeHost::paused() {
  std::lock_guard lock(mutex_);
  return viewer::paused(state_);
}

void RealTimeHost::set_speed(Speed speed) {
  {
    std::lock_guard lock(mutex_);
    // The emulated clock goes on from where it stands now, at the new rate.
    if (!viewer::paused(state_) && !viewer::seeking(state_)) {
      const Clock::time_point now = clock_();
      // Must come before speed_ changes, as ticks_at() has to count the time so far at the old
      // rate. While paused or seeking this is left out: resuming or landing sets the anchor anew.
      anchor_ticks_ = ticks_at(now);
      anchor_wall_ = now;
    }
    speed_ = speed;
  }
  waiter_.wake();
}

void RealTimeHost::press_key() {
  std::lock_guard lock(mutex_);
  // Only a wish: frame() turns it into a frame number on the show's side.
  if (!viewer::paused(state_) && !viewer::seeking(state_)) key_wanted_ = true;
}

Picture RealTimeHost::refresh(PacedFrame& shown) {
  std::lock_guard lock(mutex_);
  // A paused picture is the newest frame, not one still queued for pacing.
  if (viewer::paused(state_)) pacer_.keep_newest();
  Picture picture = pacer_.refresh();
  // Read after the refresh, which may move on to another frame.
  shown = pacer_.shown();
  return picture;
}

bool RealTimeHost::seeking() {
  std::lock_guard lock(mutex_);
  return viewer::seeking(state_);
}

void RealTimeHost::key_at(std::uint64_t frame) {
  std::lock_guard lock(mutex_);
  key_ = frame;
  // Keeps the rule that no state in kept_ lies after the key.
  forget_after(frame);
}

std::optional<std::uint64_t> RealTimeHost::key_frame() {
  std::lock_guard lock(mutex_);
  return key_;
}

std::vector<RealTimeHost::SceneStart> RealTimeHost::scene_starts() {
  std::lock_guard lock(mutex_);
  return starts_;
}

std::uint64_t RealTimeHost::length() {
  std::lock_guard lock(mutex_);
  return ended_.value_or(show_.frames());
}

bool RealTimeHost::ended() {
  std::lock_guard lock(mutex_);
  return ended_.has_value();
}

std::optional<std::uint64_t> RealTimeHost::scene_start(std::uint64_t frame) {
  std::lock_guard lock(mutex_);
  if (frame >= known_) return std::nullopt;
  std::optional<std::uint64_t> start;
  // The starts are in ascending order, so the last one not past the frame is its scene's.
  for (const SceneStart& s : starts_)
    if (s.frame <= frame) start = s.frame;
  return start;
}

std::uint64_t RealTimeHost::skipped() {
  std::lock_guard lock(mutex_);
  return skipped_;
}

std::string start_refusal(RealTimeHost& host, const Target& start) {
  if (start.frame == 0 && start.scene.empty()) return "";
  std::string scenes;
  std::uint64_t last = 0;
  if (host.probe(start, scenes, last)) return "";
  // A named scene that was not found is answered with the names the probe collected, any other
  // target with the last frame it reached.
  if (!start.scene.empty())
    return "no scene '" + start.scene + "'; give one of " + scenes + ", a frame number or a time like 1:23.5";
  return "the show ends at frame " + std::to_string(last) + " (" + moment_text(last) +
         "); give an earlier frame or time, or a scene's name";
}

}  // namespace viewer
