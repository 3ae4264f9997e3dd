// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon: the same picture of the show as the desktop's and the page's icons.
#pragma once

#include <SDL.h>

namespace player {

// A window whose icon cannot be made keeps the desktop's default one.
void set_window_icon(SDL_Window* window);

}  // namespace player
