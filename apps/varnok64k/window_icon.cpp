// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon, built from the palette and pixels made with the other icons.
#include "apps/varnok64k/window_icon.h"

#include <cstdint>

#include "apps/varnok64k/window_icon_pixels.h"

namespace player {

void set_window_icon(SDL_Window* window) {
  std::uint32_t argb[kIconSide * kIconSide];
  for (int i = 0; i < kIconSide * kIconSide; ++i) {
    const std::uint8_t* c = kIconPalette[kIconPixels[i]];
    argb[i] = 0xFF000000u | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
  }
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(argb, kIconSide, kIconSide, 32, kIconSide * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace player
