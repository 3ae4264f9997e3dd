// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the terminal whether it shows sixels: its primary device attributes name them as 4,
// also where its name in TERM does not (an xterm run as a VT340).
#pragma once

#include <string>

namespace terminal {

// Whether a reply "ESC [ ? 62 ; 4 ; 22 c" lists attribute 4.
bool reply_lists_sixels(const std::string& reply);

// Asks on out_fd and reads the reply from in_fd (a terminal in raw mode), waiting at most
// `timeout_ms`; false when it does not answer in time.
bool terminal_shows_sixels(int in_fd, int out_fd, int timeout_ms);

}  // namespace terminal
