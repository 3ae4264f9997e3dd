// SPDX-License-Identifier: GPL-3.0-or-later
// The exit statuses every program shares; 0 is a show that ended or was closed, and 1 the show's
// own (it could not allocate its buffers).
#pragma once

namespace common {

// A bad option, or nowhere to show the show (no display, no terminal).
inline constexpr int kBadUsage = 2;
// An output (the closing line, the help, a capture's file) could not be written.
inline constexpr int kWriteFailed = 3;
// The screen went away while playing: the display's connection or the terminal was lost.
inline constexpr int kLost = 4;

}  // namespace common
