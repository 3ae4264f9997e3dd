// SPDX-License-Identifier: GPL-3.0-or-later
// A file that cannot be written.
#pragma once

#include <stdexcept>

namespace capture {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace capture
