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

// How much of a picture is crisp detail: the share of horizontally neighbouring pixels whose
// colours lie far apart (a sum of channel differences over 96). A blur or a fade lowers it.
double sharpness(const display::Image& picture);

// Whether the picture's subject lies wholly inside it: its outermost rows and columns are all
// of one colour, the background's.
bool whole(const display::Image& picture);

// Each scene is shown by the frame where its subject reads best: of its frames with at least
// half the scene's best sharpness (no blur, no fade), the one with the most ink, the pixels'
// colour distance from the frame's most common colour summed over the screen, so the subject
// largest and brightest; but a subject cut by the screen's edge (a zoom's close-up) gives way to
// the most ink of a whole one, if that has a quarter of the ink at least. A flash or a blank
// screen has no ink and no sharpness. The earliest of equals. The driver's own frames ("main",
// blank) are left out; any other scene whose every frame is one colour is left out with a
// warning; a sheet with no scene at all is an error. Each tile is labelled with the scene, the
// frame and its time.
class ContactSheet : public FileSink {
 public:
  using FileSink::FileSink;  // "-" is standard output

  // Every selected frame, in order, with its picture.
  void frame(CapturedFrame& frame) override;
  void finish() override;

 private:
  // A frame that may still be its scene's tile.
  struct Candidate {
    std::uint64_t frame = 0;
    double ink = 0, sharpness = 0;
    display::Image picture;  // native
  };
  // The frames that may still win, of all frames or of those whose subject is whole: none that
  // another beats on both ink and sharpness, none below half the best sharpness seen.
  struct Front {
    std::vector<Candidate> kept;
    void offer(std::uint64_t frame, double ink, double sharpness, const display::Image& picture, double best_sharpness);
    // The most ink at half the best sharpness; nullptr when there is none with ink.
    const Candidate* best(double best_sharpness) const;
  };
  struct Tile {
    std::string scene;
    double best_sharpness = 0;
    Front all, whole;
    const Candidate* chosen() const;
  };
  std::vector<Tile> tiles_;  // in order of first appearance
};

}  // namespace capture
