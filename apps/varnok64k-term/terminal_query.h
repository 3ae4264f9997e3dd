// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the terminal what it shows: sixels in its primary device attributes (also where its name
// in TERM does not tell, as for an xterm run as a VT340), 24-bit colour in its reply to a request
// for the colour just set or in its capabilities; the keys typed meanwhile kept.
#pragma once

#include <string>

namespace terminal {

struct Replies {
  bool answered = false;     // the device attributes came back in time
  bool sixels = false;       // they list attribute 4
  bool true_colour = false;  // a 24-bit colour set is reported back as set, or RGB/Tc is a capability
  std::string typed;         // every byte that was no reply, in order: keys for the decoder
};

// Reads the replies out of the bytes the terminal sent.
Replies read_replies(const std::string& bytes);

// Asks on out_fd and reads the replies from in_fd (a terminal in raw mode), waiting at most
// `timeout_ms` for the device attributes, which every terminal answers last; `colour` also asks
// for 24-bit colour.
Replies ask_terminal(int in_fd, int out_fd, int timeout_ms, bool colour);

}  // namespace terminal
