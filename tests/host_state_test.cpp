// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time host's state machine on its own: every transition of every state, what each
// state means at a wait, and which way a seek goes.
#include "viewer/host_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using viewer::HostEvent;
using viewer::HostState;

// Names, so that a failure says which transition changed.
std::string name(HostState s) {
  // The enum's integer value is the index, so the names must stand in the order HostState declares
  // its values; a state added without a name here would read past the array.
  static const char* const names[] = {"Playing", "Paused",        "Seeking", "SeekingPaused",
                                      "Leaving", "LeavingPaused", "Probing", "Stopped"};
  return names[static_cast<int>(s)];
}

std::string name(HostEvent e) {
  static const char* const names[] = {"Pause",     "Resume", "SeekOn",    "SeekBack", "Landed",
                                      "RunBegins", "Probe",  "ProbeEnds", "Stop"};
  return names[static_cast<int>(e)];
}

// Short names keep each table row on one line; a final H marks the paused twin of a state. Probe
// and Stop here are states, although HostEvent has values with the same names.
constexpr HostState Play = HostState::Playing, Hold = HostState::Paused, Seek = HostState::Seeking,
                    SeekH = HostState::SeekingPaused, Leave = HostState::Leaving, LeaveH = HostState::LeavingPaused,
                    Probe = HostState::Probing, Stop = HostState::Stopped;

TEST(HostState, EveryTransitionOfEveryState) {
  // One row per state, one column per event in the order of kHostEvents:
  //   Pause   Resume  SeekOn  SeekBack Landed RunBegins Probe  ProbeEnds Stop
  const struct {
    HostState from;
    // Sized from kHostEvents, so a surplus column does not compile, but a missing one is filled
    // with the state whose value is zero.
    HostState to[std::size(viewer::kHostEvents)];
  } table[] = {
      {Play, {Hold, Play, Seek, Leave, Play, Play, Probe, Play, Stop}},
      {Hold, {Hold, Play, SeekH, LeaveH, Hold, Hold, Hold, Hold, Stop}},
      {Seek, {SeekH, Seek, Seek, Leave, Play, Seek, Seek, Seek, Stop}},
      {SeekH, {SeekH, Seek, SeekH, LeaveH, Hold, SeekH, SeekH, SeekH, Stop}},
      {Leave, {LeaveH, Leave, Leave, Leave, Leave, Seek, Leave, Leave, Stop}},
      {LeaveH, {LeaveH, Leave, LeaveH, LeaveH, LeaveH, SeekH, LeaveH, LeaveH, Stop}},
      {Probe, {Probe, Probe, Probe, Probe, Probe, Probe, Probe, Seek, Stop}},
      {Stop, {Stop, Stop, Stop, Stop, Stop, Stop, Stop, Stop, Stop}},
  };
  ASSERT_EQ(std::size(table), std::size(viewer::kHostStates));
  for (std::size_t i = 0; i < std::size(table); ++i) {
    ASSERT_EQ(table[i].from, viewer::kHostStates[i]) << "rows in the order of kHostStates";
    // Comparing names makes a failure print words. A seek back from Playing, for example, reads
    // across three rows: SeekBack gives Leaving, RunBegins then gives Seeking, and Landed gives
    // Playing again.
    for (std::size_t j = 0; j < std::size(viewer::kHostEvents); ++j)
      EXPECT_EQ(name(viewer::next(table[i].from, viewer::kHostEvents[j])), name(table[i].to[j]))
          << name(table[i].from) << " on " << name(viewer::kHostEvents[j]);
  }
}

TEST(HostState, WhatEachStateMeansAtAWait) {
  const struct {
    HostState state;
    // Leaving and runs_again part only at Stopped, which leaves for good. Probing counts as
    // seeking although no seek was asked for.
    bool paused, seeking, leaving, runs_again;
  } table[] = {
      {Play, false, false, false, false}, {Hold, true, false, false, false}, {Seek, false, true, false, false},
      {SeekH, true, true, false, false},  {Leave, false, true, true, true},  {LeaveH, true, true, true, true},
      {Probe, false, true, false, false}, {Stop, false, false, true, false},
  };
  ASSERT_EQ(std::size(table), std::size(viewer::kHostStates));
  for (const auto& row : table) {
    const std::string state = name(row.state);
    EXPECT_EQ(viewer::paused(row.state), row.paused) << state;
    EXPECT_EQ(viewer::seeking(row.state), row.seeking) << state;
    EXPECT_EQ(viewer::leaving(row.state), row.leaving) << state;
    EXPECT_EQ(viewer::runs_again(row.state), row.runs_again) << state;
  }
}

TEST(HostState, ASeekRunsOnOnlyWhenTheRunUnderWayGetsThereFirst) {
  // The base case: a run with frames and every other fact at its default, which lets a seek go on.
  viewer::SeekFacts ahead;
  ahead.run_has_frames = true;
  // Stopped counts as leaving too, so three of the eight states expect SeekBack even with these
  // facts.
  for (HostState s : viewer::kHostStates)
    EXPECT_EQ(viewer::seek_event(s, ahead), viewer::leaving(s) ? HostEvent::SeekBack : HostEvent::SeekOn) << name(s);
  const struct {
    const char* why;
    // A pointer to member lets each row name the one fact it changes.
    bool viewer::SeekFacts::*fact;
    bool value;
  } backs[] = {
      {"a restart", &viewer::SeekFacts::restart, true},
      {"no frame yet", &viewer::SeekFacts::run_has_frames, false},
      {"behind the show's clock", &viewer::SeekFacts::behind_the_clock, true},
      {"before the viewer's key", &viewer::SeekFacts::before_the_key, true},
      {"a kept state nearer", &viewer::SeekFacts::kept_state_ahead, true},
  };
  for (const auto& b : backs) {
    // A fresh copy per row, so that no earlier row's change carries over. Both states below gave
    // SeekOn with the unchanged facts, so the SeekBack comes from this fact alone.
    viewer::SeekFacts facts = ahead;
    facts.*b.fact = b.value;
    EXPECT_EQ(viewer::seek_event(HostState::Playing, facts), HostEvent::SeekBack) << b.why;
    EXPECT_EQ(viewer::seek_event(HostState::SeekingPaused, facts), HostEvent::SeekBack) << b.why;
  }
}

}  // namespace
