// SPDX-License-Identifier: GPL-3.0-or-later
// A real-time host's playback, whole: the show on a thread of its own against the real-time host,
// and the viewer on the screen's side. A host starts it, maps its inputs to the viewer's commands,
// and at each refresh of its screen takes one step and presents what the step gives.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "display/display.h"
#include "pc/process.h"
#include "viewer/gentle_flashes.h"
#include "viewer/realtime_host.h"
#include "viewer/show.h"
#include "viewer/timeline.h"
#include "viewer/viewing.h"

namespace viewer {

// What a screen presents after a step.
struct Step {
  bool redraw = false;        // the picture or the help must be drawn afresh
  bool line_changed = false;  // the line's text or alpha differs from the step before
  // The picture to draw, gentle flashes applied; null before the first frame.
  const display::Image* picture = nullptr;
  bool held_back = false;             // gentle flashes kept the picture shown before instead of the frame's
  const PacedFrame* shown = nullptr;  // the frame on screen, numbered as the capture tool numbers it
  Line line;
  bool help = false;
  bool timeline_changed = false;  // timeline() differs from the step before
};

class Playback {
 public:
  // Saves F12's picture of the frame; returns the file's name, or empty when it was not saved.
  using SaveScreenshot = std::function<std::string(const PacedFrame&)>;

  // `gentle_flashes`: at most three flashes a second reach the screen (screenshots keep the show's),
  // until the viewer's `g` turns them off.
  Playback(std::unique_ptr<Show> show, bool gentle_flashes, SaveScreenshot save);
  // Stops the show and waits for its thread.
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Before start: runs the show without waiting to where the viewer asked it to start, keeping the
  // scenes' states on the way; empty when the show gets there, else what to tell the viewer.
  std::string start_at(const Target& start);
  // Before start_at: the show's key waits from that frame on (the capture tool's --key-at-frame).
  void key_at(std::uint64_t frame);
  // Before start: the run's timeline made before the show, for the key given to key_at; without
  // one, timeline() is what the host has seen.
  void set_timeline(Timeline made);
  // The show's thread starts; `ended` is called from it each time the show has ended by itself
  // (not after stop). The closing screen then stays until a seek behind it, or stop.
  void start(std::function<void()> ended, bool paused = false);
  // Whether the show has ended and its last frame or the closing screen after it is on screen.
  bool on_closing_screen();
  // The frame the show's key came at, in the run as it is (forgotten by a restart).
  std::optional<std::uint64_t> key_frame() { return host_.key_frame(); }
  // The run's timeline, as of the last step: the one made before the show while the run's key is
  // the one it was made for; after another key (or a restart that forgot it) its scenes before
  // the earlier of the two keys, where both runs are one, then the scenes the host has seen of
  // this run, and the last frame it knows (the show's own without a key until the run has reached
  // its end).
  const Timeline& timeline() const { return timeline_; }
  Viewer& viewer() { return *viewer_; }
  // At a refresh of the screen: takes the frame due, saves a screenshot that is due.
  Step step(Clock::time_point now);
  // Ends the show, waits for its thread; what the show's run left.
  const pc::RunResult& stop();

 private:
  // The run's timeline as it is now (see timeline()).
  Timeline run_timeline();

  std::unique_ptr<Show> show_;
  ThreadWaiter waiter_;
  RealTimeHost host_;
  Target start_;
  std::unique_ptr<Viewer> viewer_;
  const bool gentle_flashes_;
  const SaveScreenshot save_;
  GentleFlashes gentle_;
  const display::Image* limited_ = nullptr;  // the picture gentle flashes let through last
  bool held_back_ = false;
  Line line_;
  std::optional<Timeline> made_;
  std::optional<std::uint64_t> made_key_;
  Timeline timeline_;
  Clock::time_point next_look_{};
  std::atomic<bool> stopped_{false};
  std::thread thread_;
  pc::RunResult result_{};
};

}  // namespace viewer
