// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as the terminal can show them, through libchafa: Unicode symbols in the terminal's
// colours, or sixel, kitty or iTerm2 images.
#pragma once

#include <string>

#include "apps/varnok64k-term/cells.h"
#include "apps/varnok64k-term/charset.h"
#include "apps/varnok64k-term/colours.h"
#include "apps/varnok64k-term/layout.h"
#include "display/display.h"

namespace terminal {

enum class Protocol { Symbols, Sixels, Kitty, Iterm };

// "symbols", "sixels", "kitty" or "iterm"; false for any other word.
bool parse_protocol(const std::string& word, Protocol& out);
const char* protocol_name(Protocol p);

class Graphics {
 public:
  // The terminal as its environment (TERM, COLORTERM, TERM_PROGRAM ...) describes it.
  explicit Graphics(char** environment);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The best the terminal is known to show: kitty, iTerm2 or sixel images, else symbols.
  Protocol detected() const;
  // The symbols pictures are drawn with, as chafa's selectors ("block+space", "ascii", "half" ...),
  // limited to ASCII in that charset; an empty string for the default, blocks and the space
  // (halves only on the Linux console, whose fonts lack the rest). False for selectors chafa
  // does not take.
  bool choose_symbols(const std::string& selectors, Charset charset, bool linux_console);
  // What the next pictures are made for.
  void configure(Protocol protocol, Depth depth, const Area& area);
  // The picture as cells of symbols (symbols only).
  void draw(const display::Image& picture, Cells& out);
  // The picture as one image sequence, written where the cursor stands (image protocols only).
  std::string print(const display::Image& picture);

 private:
  void fill(const display::Image& picture);

  struct Chafa;
  Chafa* chafa_;
};

}  // namespace terminal
