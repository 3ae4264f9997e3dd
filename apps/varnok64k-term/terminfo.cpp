// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's colour count from terminfo, apart: <term.h> defines macros that clash with any
// other code.
#include <curses.h>
#include <term.h>

#include "apps/varnok64k-term/terminal.h"

namespace terminal {

int terminfo_colours(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return -1;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours;
}

}  // namespace terminal
