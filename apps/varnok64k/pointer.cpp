// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse events turned into the viewer's commands and seeks, through the control bar's hit test.
#include "apps/varnok64k/pointer.h"

namespace player {

using Part = viewer::ControlBar::Part;

bool Pointer::showing(viewer::Clock::time_point now) const {
  return showing_.shown(now, viewer_.paused() || over_bar_ || dragging_);
}

bool Pointer::on_bar(int x, int y, SDL_Point& at, viewer::Clock::time_point now) const {
  at = window_.on_bar(x, y);
  // As the events before this one left the bar, not as the last refresh drew it: a key that
  // paused or a move that showed it may have come in the same batch of events.
  return showing(now) && window_.bar().part_at(at.x, at.y) != Part::None;
}

void Pointer::seek_to(std::uint64_t frame, viewer::Clock::time_point now) {
  if (sought_ == frame) return;
  sought_ = frame;
  viewer::Target target;
  target.frame = frame;
  viewer_.go_to(target, now);
}

viewer::Effect Pointer::handle(const SDL_Event& e, viewer::Clock::time_point now) {
  SDL_Point at{};
  switch (e.type) {
    case SDL_MOUSEMOTION:
      showing_.poke(now);
      over_bar_ = on_bar(e.motion.x, e.motion.y, at, now);
      if (dragging_) drag_to_ = window_.bar().frame_at(window_.on_bar(e.motion.x, e.motion.y).x);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // On the bar only where it showed before this click: on a hidden one, it is the picture's.
      const bool bar = on_bar(e.button.x, e.button.y, at, now);
      showing_.poke(now);
      if (bar) {
        const Part part = window_.bar().part_at(at.x, at.y);
        if (part == Part::PlayPause) return viewer_.command(viewer::Command::Pause, now);
        if (part != Part::Timeline) break;
        dragging_ = true;
        sought_.reset();
        SDL_CaptureMouse(SDL_TRUE);
        seek_to(window_.bar().frame_at(at.x), now);
        break;
      }
      // The first click of a double-click has paused or played: the second gives that back.
      viewer_.command(viewer::Command::Pause, now);
      if (e.button.clicks == 2) return viewer::Effect::Fullscreen;
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !dragging_) break;
      dragging_ = false;
      drag_to_.reset();
      SDL_CaptureMouse(SDL_FALSE);
      // Where the button is let go, exactly.
      seek_to(window_.bar().frame_at(window_.on_bar(e.button.x, e.button.y).x), now);
      break;
    case SDL_MOUSEWHEEL:
      showing_.poke(now);
      if (e.wheel.y != 0)
        return viewer_.command(e.wheel.y > 0 ? viewer::Command::ShortOn : viewer::Command::ShortBack, now);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) over_bar_ = false;
      break;
    default:
      break;
  }
  return viewer::Effect::None;
}

bool Pointer::refresh(viewer::Clock::time_point now) {
  if (dragging_ && drag_to_) seek_to(*drag_to_, now);
  const bool shown = showing(now);
  // The pointer goes with the bar, as over a film.
  if (shown != cursor_) SDL_ShowCursor((cursor_ = shown) ? SDL_ENABLE : SDL_DISABLE);
  return shown;
}

}  // namespace player
