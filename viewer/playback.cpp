// SPDX-License-Identifier: GPL-3.0-or-later
// The show's thread and the screen's step of a real-time host.
#include "viewer/playback.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace viewer {

Playback::Playback(std::unique_ptr<Show> show, bool gentle_flashes, SaveScreenshot save)
    : show_(std::move(show)), host_(*show_, waiter_), gentle_flashes_(gentle_flashes), save_(std::move(save)) {}

Playback::~Playback() { stop(); }

std::string Playback::start_at(const Target& start) {
  start_ = start;
  return start_refusal(host_, start);
}

void Playback::start(std::function<void()> ended, bool paused) {
  viewer_ = std::make_unique<Viewer>(host_, start_);
  viewer_->set_gentle_flashes(gentle_flashes_);
  if (paused) viewer_->command(Command::Pause, Clock::now());
  thread_ = std::thread([this, ended = std::move(ended)] {
    // After the show its closing screen stays, a frame at each retrace, until a seek behind it
    // makes another run or the playback stops.
    while (!stopped_) {
      result_ = host_.play();
      if (stopped_) break;
      if (ended) ended();
      try {
        host_.linger();
      } catch (const pc::Stop&) {
      }
    }
  });
}

void Playback::key_at(std::uint64_t frame) {
  made_key_ = frame;
  host_.key_at(frame);
}

void Playback::set_timeline(Timeline made) {
  timeline_ = made;
  made_ = std::move(made);
}

bool Playback::on_closing_screen() { return host_.ended() && viewer_ && viewer_->frame() + 1 >= host_.length(); }

Timeline Playback::run_timeline() {
  const std::optional<std::uint64_t> key = host_.key_frame();
  if (made_ && key == made_key_) return *made_;
  constexpr std::uint64_t kNever = ~std::uint64_t{0};
  const std::uint64_t apart = made_ ? std::min(key.value_or(kNever), made_key_.value_or(kNever)) : 0;
  Timeline t;
  if (made_)
    for (const SceneMark& m : made_->scenes)
      if (m.frame < apart) t.scenes.push_back(m);
  for (const RealTimeHost::SceneStart& s : host_.scene_starts())
    if (s.frame >= apart) t.scenes.push_back({s.frame, s.scene});
  t.last = host_.length() - 1;
  return t;
}

Step Playback::step(Clock::time_point now) {
  Step step;
  step.redraw = viewer_->refresh(now);
  if (const PacedFrame* shot = viewer_->screenshot_due()) viewer_->screenshot_saved(save_(*shot), now);
  step.picture = viewer_->picture();
  // `g` turns them on and off as the show plays.
  if (!viewer_->gentle_flashes()) limited_ = nullptr;
  if (viewer_->gentle_flashes() && step.picture) {
    // Counted once a frame reaches the screen, not at every redraw of the same picture.
    if (step.redraw || !limited_) {
      const display::Image& shown =
          gentle_.show(*step.picture, std::chrono::duration<double>(now.time_since_epoch()).count());
      held_back_ = shown.rgb != step.picture->rgb;
      limited_ = &shown;
    }
    step.picture = limited_;
    step.held_back = held_back_;
  }
  step.shown = &viewer_->shown();
  step.line = viewer_->line(now);
  step.line_changed = step.line.text != line_.text || step.line.alpha != line_.alpha;
  line_ = step.line;
  step.help = viewer_->help_shown();
  // Four times a second is enough for a timeline, and keeps the show's thread from waiting on it.
  if (now >= next_look_) {
    next_look_ = now + std::chrono::milliseconds(250);
    Timeline t = run_timeline();
    step.timeline_changed = t != timeline_;
    timeline_ = std::move(t);
  }
  return step;
}

const pc::RunResult& Playback::stop() {
  if (thread_.joinable()) {
    stopped_ = true;
    host_.stop();
    thread_.join();
  }
  return result_;
}

}  // namespace viewer
