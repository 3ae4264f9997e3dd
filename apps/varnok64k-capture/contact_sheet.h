// SPDX-License-Identifier: GPL-3.0-or-later
// One PNG with a labelled thumbnail of every scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/sink.h"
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

// Each scene is shown by its frame with the most distinct colours on screen, the one with the
// most contrast (variance of brightness) among those, the earliest of equals: a flash, a
// fade's end or a blank screen has one colour and no contrast, and a frame halfway through
// a fade has the colours of the scene's own picture but less contrast. The driver's own
// frames ("main") get a tile only when no scene was selected.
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
    int colours = 0;
    double contrast = 0;
    display::Image picture;  // native
  };
  std::vector<Tile> tiles_;  // in order of first appearance
};

}  // namespace capture
