// SPDX-License-Identifier: GPL-3.0-or-later
// Xlib's handlers, set through the copy SDL loads (by dlopen), so the player never links Xlib.
#include "apps/varnok64k/x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace player {

namespace {

std::atomic<bool> gone{false};
::Window watched = 0;

void (*lost_handler)() = nullptr;

int on_io_error(Display*) {
  lost_handler();
  return 0;
}

void* xlib() { return dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL); }

int on_error(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) gone = true;
  return 0;
}

}  // namespace

void catch_x11_errors() {
  // Before SDL loads Xlib for itself (the same copy): SDL keeps the handler it finds, passes
  // errors on to it and puts it back when it quits, when the errors of its last calls come in.
  void* lib = xlib();
  if (!lib) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "XSetErrorHandler"))) set(on_error);
}

void on_lost_x11_connection(void (*lost)()) {
  void* lib = xlib();
  if (!lib) return;
  lost_handler = lost;
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "XSetIOErrorHandler"))) set(on_io_error);
}

bool x11_window_gone() { return gone; }

void watch_x11_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11_window_destroyed(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !watched || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == watched;
}

}  // namespace player
