// SPDX-License-Identifier: GPL-3.0-or-later
// A window destroyed from outside (a tool, a crashing window manager) makes X report errors
// on it, which Xlib's default handler answers by ending the process with status 1.
#pragma once

#include <SDL.h>

namespace player {

// Turns those errors into a flag; a no-op where there is no Xlib. Call before SDL_Init.
void catch_x11_errors();
// When the connection to the X server is lost, Xlib calls `lost` (which must not return)
// instead of ending the process under the show's feet. Call once SDL's video is up.
void on_lost_x11_connection(void (*lost)());
// Whether X has reported the window gone since.
bool x11_window_gone();
// Has SDL pass on X's own events, so that the destruction of this window (the one it shows
// for good) is seen even when no request on it fails, e.g. once SDL stops drawing a window
// it takes for hidden.
void watch_x11_window(SDL_Window* window);
// Whether the event is X telling of that window's destruction.
bool x11_window_destroyed(const SDL_Event& e);

}  // namespace player
