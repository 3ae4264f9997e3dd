// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time host's state as a machine of its own: what the show's side does at a wait, what
// moves it from one state to the next, and which way a seek goes. Pure: no clock, no lock.
#pragma once

namespace viewer {

enum class HostState {
  Playing,        // each wait lasts until its moment on the wall clock
  Paused,         // the clock holds; a frame step lets it run to the step's frame
  Seeking,        // the run under way goes on without waiting to the target, then plays
  SeekingPaused,  // the same, then holds
  Leaving,        // the run under way ends at its next wait; the next run seeks, then plays
  LeavingPaused,  // the same, then holds
  Probing,        // before play: a run without waiting to where the viewer asked to start
  Stopped,        // every wait ends the run, for good
};

enum class HostEvent {
  Pause,
  Resume,
  SeekOn,     // a seek the run under way gets to
  SeekBack,   // a seek a new run must make, from the nearest state kept
  Landed,     // the seek reached its target's frame
  RunBegins,  // play starts a run
  Probe,      // before play, a run to the start begins
  ProbeEnds,  // it reached the start (or the show ended): play begins by seeking there
  Stop,
};

// Every state and event, for a table that lists them all.
inline constexpr HostState kHostStates[] = {HostState::Playing,       HostState::Paused,  HostState::Seeking,
                                            HostState::SeekingPaused, HostState::Leaving, HostState::LeavingPaused,
                                            HostState::Probing,       HostState::Stopped};
inline constexpr HostEvent kHostEvents[] = {HostEvent::Pause,    HostEvent::Resume,    HostEvent::SeekOn,
                                            HostEvent::SeekBack, HostEvent::Landed,    HostEvent::RunBegins,
                                            HostEvent::Probe,    HostEvent::ProbeEnds, HostEvent::Stop};

HostState next(HostState state, HostEvent event);

// What a state means at a wait and for the viewer.
bool paused(HostState state);
// Runs without waiting: a seek or a probe.
bool seeking(HostState state);
// The run under way is to end at its next wait (for another run, or for good).
bool leaving(HostState state);
// Once the run under way has ended, play makes another.
bool runs_again(HostState state);

// What decides a seek's way, besides the state.
struct SeekFacts {
  bool restart = false;           // from the start, forgetting the viewer's key
  bool run_has_frames = false;    // the run under way has made a frame
  bool behind_the_clock = false;  // the target is known and at or behind the run's last frame
  bool before_the_key = false;    // the target is known and before the viewer's key
  bool kept_state_ahead = false;  // a state kept past the run's last frame is nearer the target
};

// SeekBack or SeekOn.
HostEvent seek_event(HostState state, const SeekFacts& facts);

}  // namespace viewer
