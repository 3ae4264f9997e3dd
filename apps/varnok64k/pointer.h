// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on the player's window, as in media players: a click on the picture pauses and
// plays, a double-click is fullscreen, the wheel seeks 5 s; on the control bar its button pauses
// and plays and a click or a drag on the timeline seeks to the frame under the pointer. Moving
// the pointer shows the bar, and the pointer hides with it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "apps/varnok64k/window.h"
#include "viewer/control_bar.h"
#include "viewer/viewing.h"

namespace player {

class Pointer {
 public:
  Pointer(Window& window, viewer::Viewer& viewer) : window_(window), viewer_(viewer) {}

  // A mouse event; what it leaves to the host (fullscreen).
  viewer::Effect handle(const SDL_Event& e, viewer::Clock::time_point now);
  // A key that seeks shows the bar too.
  void poke(viewer::Clock::time_point now) { showing_.poke(now); }
  // At a refresh: a drag's seek (one a refresh), and whether the bar shows now.
  bool refresh(viewer::Clock::time_point now);

 private:
  void seek_to(std::uint64_t frame, viewer::Clock::time_point now);
  bool showing(viewer::Clock::time_point now) const;
  bool on_bar(int x, int y, SDL_Point& at, viewer::Clock::time_point now) const;

  Window& window_;
  viewer::Viewer& viewer_;
  viewer::BarShowing showing_;
  bool dragging_ = false, over_bar_ = false, cursor_ = true;
  std::optional<std::uint64_t> drag_to_, sought_;
};

}  // namespace player
