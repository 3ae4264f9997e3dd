// SPDX-License-Identifier: GPL-3.0-or-later
// A screenshot: the frame on screen as a PNG at 4:3, saved by every host that has a folder to save in.
#pragma once

#include <cstdint>
#include <string>

#include "apps/common/new_file.h"
#include "display/display.h"

namespace common {

// Writes the picture into `folder` under a name no file has yet; returns that name, or an empty
// string and why not in `error`, naming the screenshot. Each host tells the name its own way.
std::string save_screenshot(const display::Image& native, std::uint64_t frame_number, const std::string& folder,
                            std::string& error, const Naming& naming = kSystemNaming);

}  // namespace common
