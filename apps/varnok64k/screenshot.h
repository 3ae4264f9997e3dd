// F12: the current frame as a PNG at 4:3 in the current directory.
#pragma once

#include <cstdint>

#include "display/display.h"

namespace player {

// Writes the picture under a name no file has yet and prints that name on standard
// output; a failure goes to standard error.
void save_screenshot(const display::Image& native, std::uint64_t frame_number);

}  // namespace player
