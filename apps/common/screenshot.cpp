// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a screenshot: the frame as a 4:3 PNG under the first free name of its frame.
#include "apps/common/screenshot.h"

#include <vector>

#include "apps/common/png_file.h"
#include "viewer/texts.h"

namespace common {

std::string save_screenshot(const display::Image& native, std::uint64_t frame_number, const std::string& folder,
                            std::string& error, const Naming& naming) {
  if (native.width <= 0) return error = "no frame yet", "";
  std::vector<std::uint8_t> png;
  if (!common::encode_png(display::screenshot_4_3(native), png, error)) return "";
  return write_under_free_name(
      folder, [frame_number](int copy) { return viewer::screenshot_name(frame_number, copy); }, png.data(), png.size(),
      error, naming);
}

}  // namespace common
