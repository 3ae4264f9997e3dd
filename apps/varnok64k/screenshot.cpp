// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k/screenshot.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/common/png_file.h"

namespace player {

std::string save_screenshot(const display::Image& native, std::uint64_t frame_number, const std::string& folder) {
  if (native.width <= 0) return "";
  const auto frame = static_cast<unsigned long long>(frame_number);
  char name[64];
  // The process id keeps two players saving into one folder apart. The partial file lies in the
  // target folder because a hard link cannot cross file systems.
  const std::string partial = folder + "/.varnok64k-" + std::to_string(getpid()) + ".png.partial";
  std::string error;
  if (!frontend::write_png(partial, display::screenshot_4_3(native), error)) {
    frontend::remove_partial(partial);
    std::fprintf(stderr, "varnok64k: screenshot not saved: %s\n", error.c_str());
    return "";
  }
  // Complete before it takes its name; a link never replaces a file that is there.
  std::snprintf(name, sizeof name, "varnok64k-%06llu.png", frame);
  // link fails with EEXIST when the name is taken, so checking and claiming are one step. Frame 42
  // tries varnok64k-000042.png, then varnok64k-000042-2.png and so on up to -9999; any other error
  // ends the loop at once.
  for (int n = 2; link(partial.c_str(), (folder + "/" + name).c_str()) != 0; ++n) {
    if (errno != EEXIST || n > 9999) {
      std::fprintf(stderr, "varnok64k: screenshot not saved: %s: %s\n", name, std::strerror(errno));
      unlink(partial.c_str());
      return "";
    }
    std::snprintf(name, sizeof name, "varnok64k-%06llu-%d.png", frame, n);
  }
  // Removes only the temporary name; the picture stays under the linked one.
  unlink(partial.c_str());
  std::printf("%s\n", name);
  std::fflush(stdout);
  return name;
}

}  // namespace player
