#include "apps/varnok64k/x11_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace player {

namespace {

std::atomic<bool> gone{false};

int on_error(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) gone = true;
  return 0;
}

}  // namespace

void catch_x11_errors() {
  // Before SDL loads Xlib for itself (the same copy): SDL keeps the handler it finds, passes
  // errors on to it and puts it back when it quits, when the errors of its last calls come in.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) set(on_error);
}

bool x11_window_gone() { return gone; }

}  // namespace player
