// A window destroyed from outside (a tool, a crashing window manager) makes X report errors
// on it, which Xlib's default handler answers by ending the process with status 1.
#pragma once

namespace player {

// Turns those errors into a flag; a no-op where there is no Xlib. Call before SDL_Init.
void catch_x11_errors();
// Whether X has reported the window gone since.
bool x11_window_gone();

}  // namespace player
