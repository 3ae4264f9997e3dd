// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time host's transitions.
#include "viewer/host_state.h"

namespace viewer {

namespace {

HostState paused_form(HostState s) {
  switch (s) {
    case HostState::Playing:
      return HostState::Paused;
    case HostState::Seeking:
      return HostState::SeekingPaused;
    case HostState::Leaving:
      return HostState::LeavingPaused;
    default:
      return s;
  }
}

HostState playing_form(HostState s) {
  switch (s) {
    case HostState::Paused:
      return HostState::Playing;
    case HostState::SeekingPaused:
      return HostState::Seeking;
    case HostState::LeavingPaused:
      return HostState::Leaving;
    default:
      return s;
  }
}

}  // namespace

bool paused(HostState s) {
  return s == HostState::Paused || s == HostState::SeekingPaused || s == HostState::LeavingPaused;
}

bool seeking(HostState s) {
  return s == HostState::Seeking || s == HostState::SeekingPaused || s == HostState::Leaving ||
         s == HostState::LeavingPaused || s == HostState::Probing;
}

bool leaving(HostState s) {
  return s == HostState::Leaving || s == HostState::LeavingPaused || s == HostState::Stopped;
}

bool runs_again(HostState s) { return s == HostState::Leaving || s == HostState::LeavingPaused; }

HostState next(HostState s, HostEvent e) {
  // Nothing moves a stopped host, and nothing but its end moves a probe.
  if (s == HostState::Stopped) return s;
  if (e == HostEvent::Stop) return HostState::Stopped;
  if (s == HostState::Probing) return e == HostEvent::ProbeEnds ? HostState::Seeking : s;
  const bool held = paused(s);
  switch (e) {
    case HostEvent::Pause:
      return paused_form(s);
    case HostEvent::Resume:
      return playing_form(s);
    case HostEvent::SeekOn:
      // A run that is leaving stays so: the next run makes the seek.
      if (s == HostState::Leaving || s == HostState::LeavingPaused) return s;
      return held ? HostState::SeekingPaused : HostState::Seeking;
    case HostEvent::SeekBack:
      return held ? HostState::LeavingPaused : HostState::Leaving;
    case HostEvent::Landed:
      // A run that is leaving lands again in the next.
      if (s == HostState::Seeking) return HostState::Playing;
      if (s == HostState::SeekingPaused) return HostState::Paused;
      return s;
    case HostEvent::RunBegins:
      if (s == HostState::Leaving) return HostState::Seeking;
      if (s == HostState::LeavingPaused) return HostState::SeekingPaused;
      return s;
    case HostEvent::Probe:
      return s == HostState::Playing ? HostState::Probing : s;
    case HostEvent::ProbeEnds:
    case HostEvent::Stop:
      break;
  }
  return s;
}

HostEvent seek_event(HostState s, const SeekFacts& f) {
  // Behind the show's clock the show goes back; ahead of it the show runs on, unless a state
  // kept on the way is nearer. A run already leaving, or without a frame yet, starts afresh.
  const bool back =
      leaving(s) || f.restart || !f.run_has_frames || f.behind_the_clock || f.before_the_key || f.kept_state_ahead;
  return back ? HostEvent::SeekBack : HostEvent::SeekOn;
}

}  // namespace viewer
