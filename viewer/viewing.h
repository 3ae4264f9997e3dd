// SPDX-License-Identifier: GPL-3.0-or-later
// The viewing state on the screen's side: what a command does, which frame is on screen, the
// on-screen line and the help overlay. A host maps its inputs to commands, calls refresh at each
// refresh of its screen and draws what this gives it; it decides nothing about time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "pc/machine.h"
#include "viewer/keys.h"
#include "viewer/pacing.h"
#include "viewer/realtime_host.h"

namespace viewer {

// A seek's step (Back, On): 10 s of the VGA's frames, to the nearest frame; ShortBack and ShortOn
// take half of it.
inline constexpr std::int64_t kSeekStepFrames =
    (10 * pc::kTicksPerSecond + pc::kTicksPerRetrace / 2) / pc::kTicksPerRetrace;
inline constexpr std::int64_t kShortSeekFrames =
    (5 * pc::kTicksPerSecond + pc::kTicksPerRetrace / 2) / pc::kTicksPerRetrace;

// What a command leaves to the host. Host: the key is none of the viewer's (a browser keeps it).
enum class Effect { None, Fullscreen, LeaveFullscreen, Quit, Host };

struct Line {
  std::string text;  // UTF-8; empty: no line
  int alpha = 0;     // 255 opaque
};

class Viewer {
 public:
  // `start`: where the show begins (announced on screen when it is not its start).
  Viewer(RealTimeHost& host, const Target& start = {}, Clock::time_point now = Clock::now());

  // `digit`: Percent's, 0 to 9.
  Effect command(Command command, Clock::time_point now, int digit = 0);
  // What a key does (see key_action).
  Effect press(const KeyAction& action, Clock::time_point now);
  // A seek of the host's own (a timeline, a link), timed and announced as a start is; with `key`,
  // to the moment of the run whose show's key came at that frame (a link's #key=).
  void go_to(Target target, Clock::time_point now, std::optional<std::uint64_t> key = std::nullopt);
  // A key of the show's; the show does not take one while paused.
  void show_key(Clock::time_point now);
  // At a refresh: takes the frame due; true when the screen must be drawn afresh.
  bool refresh(Clock::time_point now);

  // The picture to draw: the frame on screen as captured (a paused text screen's cursor holds
  // the phase of its frame); null before the first.
  const display::Image* picture() const;
  // The frame on screen (its bytes too, for a host that draws text as text), numbered as the
  // capture tool numbers it, and its scene.
  const PacedFrame& shown() const { return held_; }
  std::uint64_t frame() const { return held_.number(); }
  const std::string& scene() const;
  bool paused() const { return paused_; }
  bool seeking() const { return seeking_; }
  // What a key said, for two seconds, then fading out over half a second; while paused the
  // paused line stays.
  Line line(Clock::time_point now) const;
  bool help_shown() const { return help_; }
  // A screenshot asked for and due now: the frame on screen, once a seek under way has reached
  // its target. The host saves it and says how that went.
  const PacedFrame* screenshot_due() const;
  void screenshot_saved(const std::string& name, Clock::time_point now);
  // How long the last seek took from its command to its frame, once, for the figures.
  std::optional<Clock::duration> take_seek_time();
  Speed speed() const;
  // Whether at most three flashes a second are to reach the screen; `g` toggles it.
  bool gentle_flashes() const { return gentle_; }
  void set_gentle_flashes(bool on) { gentle_ = on; }
  // The A-B loop's frames while set (B unset until its second press), and the whole show's.
  std::optional<std::uint64_t> loop_a() const { return loop_a_; }
  std::optional<std::uint64_t> loop_b() const { return loop_b_; }
  // An A-B loop given whole (a link's), from frame a to frame b.
  void set_loop(std::uint64_t a, std::uint64_t b) {
    loop_a_ = a;
    loop_b_ = b;
  }
  bool loop_show() const { return loop_show_; }
  void set_loop_show(bool on) { loop_show_ = on; }

 private:
  Target position() const;
  // `to_host` false: the host has been given the seek already.
  void seek(Target target, const char* what, Clock::time_point now, bool restart = false, bool to_host = true);
  void scene_seek(Command command, Clock::time_point now);
  void step(Command command, Clock::time_point now);
  void loop(Clock::time_point now);
  // True when the frame due is one a loop does not show: the loop's seek has begun instead.
  bool looped(std::uint64_t number, Clock::time_point now);
  void landed(Clock::time_point now);
  void say(std::string text, Clock::time_point now);

  RealTimeHost& host_;
  PacedFrame held_;  // the frame on screen
  bool paused_ = false, help_ = false;
  bool seeking_ = true;  // until the first frame, as after a seek
  bool timed_ = false;   // the seek under way is timed (a frame step is not)
  bool announce_ = false;
  Target target_;  // of the seek under way
  Clock::time_point seek_started_;
  std::optional<Clock::duration> seek_took_;
  std::vector<Command> after_seek_;  // scene seeks that need the target's frame first
  bool shot_wanted_ = false;
  bool gentle_ = false, loop_show_ = false;
  std::optional<std::uint64_t> loop_a_, loop_b_;
  int speed_ = 3;  // in the speeds' table: normal
  std::string said_;
  Clock::time_point said_at_;
  bool dirty_ = false;
};

}  // namespace viewer
