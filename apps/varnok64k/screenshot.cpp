#include "apps/varnok64k/screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "apps/common/png_file.h"

namespace player {

void save_screenshot(const display::Image& native, std::uint64_t frame_number) {
  if (native.width <= 0) return;
  char name[64];
  std::snprintf(name, sizeof name, "varnok64k-%06llu.png", static_cast<unsigned long long>(frame_number));
  for (int n = 2; access(name, F_OK) == 0; ++n)
    std::snprintf(name, sizeof name, "varnok64k-%06llu-%d.png", static_cast<unsigned long long>(frame_number), n);
  // About 1440 pixels across in both modes: text at twice its width, graphics at four times.
  const int width = native.width * (1440 / native.width);
  std::string error;
  if (frontend::write_png(name, display::scale_4_3(native, width, width * 3 / 4), error)) {
    std::printf("%s\n", name);
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "varnok64k: screenshot not saved: %s\n", error.c_str());
  }
}

}  // namespace player
