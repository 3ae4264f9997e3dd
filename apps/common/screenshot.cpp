// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a screenshot: written under a random name, then linked to the first free frame name.
#include "apps/common/screenshot.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "apps/common/new_file.h"
#include "apps/common/png_file.h"
#include "viewer/texts.h"

namespace common {

std::string save_screenshot(const display::Image& native, std::uint64_t frame_number, const std::string& folder,
                            std::string& error) {
  if (native.width <= 0) return error = "no frame yet", "";
  std::vector<std::uint8_t> png;
  // A fresh random name, made exclusively: a link planted in the folder is never written through.
  std::string partial = folder + "/.varnok64k-XXXXXX";
  if (!common::encode_png(display::screenshot_4_3(native), png, error) ||
      !common::write_temporary_file(partial, png.data(), png.size(), error))
    return "";
  // Complete before it takes its name; a link never replaces a file that is there.
  std::string name = viewer::screenshot_name(frame_number);
  for (int n = 2; link(partial.c_str(), (folder + "/" + name).c_str()) != 0; ++n) {
    if (errno != EEXIST || n > 9999) {
      error = name + ": " + std::strerror(errno);
      unlink(partial.c_str());
      return "";
    }
    name = viewer::screenshot_name(frame_number, n);
  }
  unlink(partial.c_str());
  return name;
}

}  // namespace common
