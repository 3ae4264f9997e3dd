// SPDX-License-Identifier: GPL-3.0-or-later
// What terminfo knows of TERM, apart: <term.h> defines macros that clash with any
// other code.
#include <curses.h>
#include <term.h>

#include "apps/varnok64k-term/terminal.h"

namespace terminal {

TermInfo terminfo(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return {};
  TermInfo info{true, tigetnum(const_cast<char*>("colors"))};
  del_curterm(cur_term);
  return info;
}

}  // namespace terminal
