// SPDX-License-Identifier: GPL-3.0-or-later
// What each command does to the position, pause and speed, and the line and help on screen.
#include "viewer/viewing.h"

#include "pc/machine.h"
#include "viewer/texts.h"

namespace viewer {

namespace {

// Past any show's end: a seek there lands on the closing screen.
constexpr std::uint64_t kPastTheEnd = std::uint64_t{1} << 40;

// speed_ indexes this table: kNormal, the starting value of speed_ and the clamp to 4 in command()
// must all change with it.
constexpr Speed kSpeeds[] = {{1, 8}, {1, 4}, {1, 2}, {1, 1}, {2, 1}};
constexpr int kNormal = 3;

// The target that many frames on (back when negative); a frame target is settled at once.
Target shifted(Target t, std::int64_t frames) {
  // A target counted from a scene has no known frame yet, so the offset stays in frames and adds
  // up over presses.
  t.frames += frames;
  if (t.scene.empty() && !t.scenes) {
    // The test for falling below 0 comes first because the sum is unsigned and would wrap: 10 back
    // from frame 4 gives 0, from frame 100 gives 90.
    t.frame = t.frames < 0 && static_cast<std::uint64_t>(-t.frames) > t.frame ? 0 : t.frame + t.frames;
    t.frames = 0;
  }
  return t;
}

std::string speed_text(int index) {
  if (index == kNormal) return "normal speed";
  const Speed s = kSpeeds[index];
  return s.numerator == 1 ? "speed 1/" + std::to_string(s.denominator) : "speed " + std::to_string(s.numerator) + "x";
}

}  // namespace

// No seek is sent to the host here; seeking_ begins true, so the first frame to arrive lands this
// start like any other seek.
Viewer::Viewer(RealTimeHost& host, const Target& start, Clock::time_point now) : host_(host), target_(start) {
  announce_ = start.frame > 0 || !start.scene.empty() || start.scenes || start.frames != 0;
  timed_ = announce_;
  seek_started_ = now;
}

// While a seek is under way its target counts as the position, so presses add up: "10 s on" twice
// before the first lands goes 20 s on.
Target Viewer::position() const {
  if (seeking_) return target_;
  Target here;
  here.frame = held_.number();
  return here;
}

void Viewer::say(std::string text, Clock::time_point now) {
  said_ = std::move(text);
  said_at_ = now;
  dirty_ = true;
}

void Viewer::seek(Target target, const char* what, Clock::time_point now, bool restart, bool to_host) {
  if (to_host) host_.seek(target, restart);
  // A timed seek replaced before it lands keeps its first start, so the time covers the whole run
  // of presses. This reads the old timed_, so it must precede the next line.
  if (!seeking_ || !timed_) seek_started_ = now;
  timed_ = *what != '\0';
  seeking_ = true;
  target_ = std::move(target);
  // While paused the paused line says where the seek landed.
  if (timed_ && !paused_) {
    say(what, now);
    announce_ = true;
  }
}

void Viewer::go_to(Target target, Clock::time_point now, std::optional<std::uint64_t> key) {
  // Scene commands still waiting were meant for the target this seek replaces.
  after_seek_.clear();
  if (key) host_.seek_with_key(target, *key);
  seek(std::move(target), "", now, false, !key);
  // Set after seek(), which clears timed_ when given no text.
  timed_ = announce_ = true;
}

void Viewer::scene_seek(Command command, Clock::time_point now) {
  Target t = position();
  // From a target that is a scene's name, or frames past a scene not reached yet, the scene to
  // count from is known only once the seek is there.
  if (!t.scene.empty() || (t.scenes && t.frames != 0)) {
    after_seek_.push_back(command);
    return;
  }
  const bool next = command == Command::NextScene;
  int scenes = next ? 1 : -1;
  // More than a second into a scene, "previous" is its own start.
  if (!next && !t.scenes) {
    // Without a known start for the scene, the choice between this scene and the previous one
    // can't be made, so the command is kept for landed() to run again.
    const std::optional<std::uint64_t> start = host_.scene_start(t.frame);
    if (!start) {
      after_seek_.push_back(command);
      return;
    }
    if (pc::retrace_time(t.frame) - pc::retrace_time(*start) > pc::kTicksPerSecond) scenes = 0;
  }
  // Presses add up on the same base frame: two quick "next" give 2. A set 0 means this scene's
  // start and differs from unset, so a second quick "previous" skips the one-second test and gives
  // -1.
  t.scenes = t.scenes.value_or(0) + scenes;
  seek(std::move(t), next ? "next scene" : scenes == 0 ? "this scene's start" : "previous scene", now);
}

void Viewer::step(Command command, Clock::time_point now) {
  // A step while playing pauses first, on the frame on screen.
  if (!paused_) {
    paused_ = true;
    host_.set_paused(true);
    // The empty text clears whatever was said before and asks for a redraw with the paused line.
    say("", now);
  }
  const Target at = position();
  // Steps pass no text, so they are neither timed nor announced. A step back at frame 0 does
  // nothing.
  if (command == Command::StepOn)
    seek(shifted(at, 1), "", now);
  else if (at.frame > 0 || at.frames > 0 || at.scenes)
    seek(shifted(at, -1), "", now);
}

void Viewer::loop(Clock::time_point now) {
  // A target given by scene has no frame number yet, so the frame on screen stands in for it.
  const std::uint64_t here = position().scene.empty() && !position().scenes ? position().frame : held_.number();
  if (!loop_a_) {
    loop_a_ = here;
    say("loop from here: A again sets its end", now);
  } else if (!loop_b_ && here != *loop_a_) {
    // B is worked out before A is overwritten, so the ends may be set in either order: A at 500,
    // then a press at 200, loops 200 to 500. A second press on A's own frame falls through and
    // turns the loop off.
    loop_b_ = std::max(here, *loop_a_);
    loop_a_ = std::min(here, *loop_a_);
    say("looping A to B", now);
  } else {
    loop_a_.reset();
    loop_b_.reset();
    say("loop off", now);
  }
}

bool Viewer::looped(std::uint64_t number, Clock::time_point now) {
  // A pause lets the user step past B, and a seek may land there; the loop takes hold again at the
  // next frame played.
  if (seeking_ || paused_) return false;
  // B itself is still shown; the first frame after it is dropped and the seek to A starts.
  if (loop_a_ && loop_b_ && number > *loop_b_) {
    Target t;
    t.frame = *loop_a_;
    seek(t, "", now);
    return true;
  }
  if (loop_show_ && host_.ended() && number >= host_.length()) {
    seek({}, "", now, true);
    return true;
  }
  return false;
}

Effect Viewer::command(Command command, Clock::time_point now, int digit) {
  switch (command) {
    case Command::Pause:
      paused_ = !paused_;
      host_.set_paused(paused_);
      say(paused_ ? "" : "playing", now);
      dirty_ = true;
      break;
    case Command::StepOn:
    case Command::StepBack:
      step(command, now);
      break;
    case Command::ShortBack:
    case Command::ShortOn:
    case Command::Back:
    case Command::On: {
      // In the order of Command.
      static constexpr struct {
        std::int64_t frames;
        const char* what;
      } kSeeks[] = {{-kShortSeekFrames, "5 s back"},
                    {kShortSeekFrames, "5 s on"},
                    {-kSeekStepFrames, "10 s back"},
                    {kSeekStepFrames, "10 s on"}};
      // The four seek commands must stay consecutive in Command, or this reads the wrong entry or
      // past the table.
      const auto& s = kSeeks[static_cast<int>(command) - static_cast<int>(Command::ShortBack)];
      seek(shifted(position(), s.frames), s.what, now);
      break;
    }
    case Command::PreviousScene:
    case Command::NextScene:
      scene_seek(command, now);
      break;
    case Command::Restart:
    case Command::End:
    case Command::Percent: {
      after_seek_.clear();
      Target t;
      // Multiplying before dividing keeps the remainder: digit 3 of 7015 frames is 2104, not 2103.
      t.frame = command == Command::End ? kPastTheEnd
                                        : host_.length() * static_cast<std::uint64_t>(std::clamp(digit, 0, 9)) / 10;
      seek(t,
           command == Command::Restart ? "from the start"
           : command == Command::End   ? "the closing screen"
                                       : "",
           now, command == Command::Restart);
      // A digit's seek is announced as a start is: the frame, scene and time it reached.
      timed_ = announce_ = true;
      break;
    }
    case Command::Slower:
    case Command::Faster:
    case Command::NormalSpeed:
      speed_ =
          command == Command::NormalSpeed ? kNormal : std::clamp(speed_ + (command == Command::Faster ? 1 : -1), 0, 4);
      host_.set_speed(kSpeeds[speed_]);
      say(speed_text(speed_), now);
      break;
    case Command::Loop:
      loop(now);
      break;
    case Command::LoopShow:
      loop_show_ = !loop_show_;
      say(loop_show_ ? "looping the show" : "show loop off", now);
      break;
    case Command::GentleFlashes:
      gentle_ = !gentle_;
      say(gentle_ ? "gentle flashes" : "gentle flashes off", now);
      dirty_ = true;
      break;
    case Command::Help:
      help_ = !help_;
      dirty_ = true;
      break;
    case Command::Screenshot:
      // Only noted here; screenshot_due() hands out the frame once no seek is under way.
      shot_wanted_ = true;
      break;
    case Command::Fullscreen:
      return Effect::Fullscreen;
    case Command::LeaveFullscreen:
      return Effect::LeaveFullscreen;
    case Command::Quit:
      return Effect::Quit;
    case Command::ShowKey:
      show_key(now);
      break;
  }
  return Effect::None;
}

// KeyUse::None swallows the key, while KeyUse::Host gives it back through Effect::Host.
Effect Viewer::press(const KeyAction& action, Clock::time_point now) {
  switch (action.use) {
    case KeyUse::Command:
      return command(action.command, now, action.digit);
    case KeyUse::Show:
      show_key(now);
      return Effect::None;
    case KeyUse::Hint:
      // Once while it shows, however many keys come.
      if (line(now).text.find(kShowKeyHint) == std::string::npos) say(kShowKeyHint, now);
      return Effect::None;
    case KeyUse::None:
      return Effect::None;
    case KeyUse::Host:
      break;
  }
  return Effect::Host;
}

void Viewer::show_key(Clock::time_point now) {
  if (paused_)
    say("the show takes its key while playing", now);
  else
    host_.press_key();
}

void Viewer::landed(Clock::time_point now) {
  seeking_ = false;
  if (timed_) seek_took_ = now - seek_started_;
  timed_ = false;
  target_ = {};
  // The list is taken out first because a command run below may put itself back on after_seek_.
  // seeking_ is already false, so the first one counts from the frame just landed on and later
  // ones add to its target.
  const std::vector<Command> waiting = std::move(after_seek_);
  after_seek_.clear();
  for (Command c : waiting) command(c, now);
}

bool Viewer::refresh(Clock::time_point now) {
  PacedFrame shown;
  const Picture picture = host_.refresh(shown);
  // Nothing changes unless the host gives a frame other than the one held. When looped() starts a
  // seek, the frame due is dropped and the old one stays on screen.
  if (shown.frame && shown.frame != held_.frame && !looped(shown.number(), now)) {
    const bool first = !held_.frame;
    const bool moved = first || shown.number() != held_.number();
    held_ = std::move(shown);
    if (picture || first) dirty_ = true;
    if (seeking_) landed(now);
    // landed() may have begun another seek from the waiting commands; the announcement then waits
    // for that one to land.
    if (announce_ && !seeking_) {
      announce_ = false;
      if (!paused_) say(frame_line(held_.number(), scene(), false), now);
    }
    // The paused line carries the frame number, so it needs drawing again even when the picture is
    // the same.
    if (paused_ && moved) dirty_ = true;
  }
  const bool redraw = dirty_;
  dirty_ = false;
  return redraw;
}

const display::Image* Viewer::picture() const { return held_.picture.get(); }

const std::string& Viewer::scene() const {
  // The result is a reference, so the empty name must outlive the call.
  static const std::string none;
  return held_.frame ? held_.frame->scene : none;
}

Line Viewer::line(Clock::time_point now) const {
  using namespace std::chrono_literals;
  const auto left = said_at_ + 2500ms - now;
  const bool saying = !said_.empty() && left > 0ms;
  // Paused, the frame stays on the line, and what a key said follows it.
  if (paused_ && held_.frame)
    return {frame_line(held_.number(), scene(), true) + (saying ? " \u00b7 " + said_ : ""), 255};
  // Full strength until 500 ms are left, then a linear fade: 250 ms left gives 127.
  if (saying) return {said_, left >= 500ms ? 255 : static_cast<int>(255 * std::chrono::duration<double>(left) / 500ms)};
  return {};
}

// The same request stays due at each call until screenshot_saved() clears it. The pointer is to
// held_, whose contents the next refresh may replace.
const PacedFrame* Viewer::screenshot_due() const {
  return shot_wanted_ && !seeking_ && held_.picture ? &held_ : nullptr;
}

void Viewer::screenshot_saved(const std::string& name, Clock::time_point now) {
  // Cleared on failure too, which an empty name reports, so a failed save is not tried again.
  shot_wanted_ = false;
  say(name.empty() ? "screenshot not saved" : "saved " + name, now);
}

// Hands the time over once; later calls give nothing until another timed seek lands.
std::optional<Clock::duration> Viewer::take_seek_time() {
  const auto took = seek_took_;
  seek_took_.reset();
  return took;
}

Speed Viewer::speed() const { return kSpeeds[speed_]; }

}  // namespace viewer
