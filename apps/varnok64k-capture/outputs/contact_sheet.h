// SPDX-License-Identifier: GPL-3.0-or-later
// One PNG with a labelled thumbnail of every scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/outputs/sink.h"
#include "display/display.h"
#include "pc/machine.h"

namespace capture {

// Tiles of kThumbWidth x kThumbHeight at 4:3, a label line under each, kColumns to a row.
inline constexpr int kThumbWidth = 320;
inline constexpr int kThumbHeight = 240;
inline constexpr int kLabelHeight = 20;
inline constexpr int kSheetMargin = 8;
inline constexpr int kSheetColumns = 4;
display::Rect contact_sheet_size(int tiles);  // x and y are 0

// How far a picture's pixels lie from its most common colour, the background: the sum of
// the colour distances (|dR| + |dG| + |dB|) over the picture, per pixel.
double ink(const display::Image& picture);

// Each scene is shown by the frame with the most ink: the pixels' colour distance from the
// frame's most common colour, summed over the screen. That is the frame where the scene's
// subject fills most of the screen at its full brightness: a flash or a blank screen has
// none, a fade's frames have less than the picture they fade, a speck less than the large
// figure. The earliest of equals. A scene whose every frame is one colour (the driver's own
// "main", blank) is left out with a warning; a sheet with no scene at all is an error.
class ContactSheet : public FileSink {
 public:
  using FileSink::FileSink;  // "-" is standard output

  // Every selected frame, in order, with its picture.
  void frame(CapturedFrame& frame) override;
  void finish() override;

 private:
  struct Tile {
    std::string scene;
    std::uint64_t frame = 0;
    double ink = -1;
    display::Image picture;  // native
  };
  std::vector<Tile> tiles_;  // in order of first appearance
};

}  // namespace capture
