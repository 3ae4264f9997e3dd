// SPDX-License-Identifier: GPL-3.0-or-later
// What the show does as a whole, written down once for every test: its scenes in order, how many
// frames each lasts, and the line the show ends on. The length of a retrace is the emulated
// clock's and a seek's step the viewer's: they are taken from there, not typed again.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "viewer/viewing.h"

namespace testing_support {

// One retrace of the 70.086 Hz display, in milliseconds, as the trace counts them.
inline constexpr double kFrameMs = 1000.0 * pc::kTicksPerRetrace / pc::kTicksPerSecond;
// Frames of one Back or On.
using viewer::kSeekStepFrames;

// What the show leaves on the console when it ends.
inline constexpr char kClosingLine[] = "■ Varnok 64K - by Brumaris\n  Thanks for watching! ╕\n";

// The frames of one scene, played out and with a key waiting from its start. A scene with fixed
// waits may show up to `slack` frames more, depending on where between two retraces they start.
struct SceneLength {
  const char* scene;
  std::size_t full, with_key, slack;
};

// Every scene, in the order the show plays them.
inline constexpr SceneLength kSceneLengths[] = {
    {"Presentacion", 939, 939, 0},  // 12500 ms of bullets and waits, then 63 fade frames; reads no key
    {"LogoAscii", 557, 470, 1},     // 190 fade frames, 4000 ms, the 1250 ms scroll-out; a key skips the scroll
    {"LaCona", 1116, 316, 1},       // a retrace, 800 frames; 4500 ms of the fake ending, whatever the key
    {"ZoomVarnok", 280, 0, 0},
    {"PixelTunnel", 291, 1, 0},  // one retrace in the set-up
    {"Diamante", 430, 0, 0},
    {"Fallo", 378, 378, 1},        // 5400 ms of waits, whatever the key
    {"RotaSinus", 1162, 0, 0},     // six flashes of two retraces
    {"Respects", 1419, 1, 0},      // a set-up retrace and nine flashes
    {"FractalRPal", 754, 254, 0},  // two fades of 126, a flash, 250 frames of two retraces
    {"FractalRazed", 200, 0, 0},
    {"FractalTirel", 359, 0, 0},  // 315 frames and 22 flashes
    {"PlasmaDuVo", 602, 2, 0},    // a set-up retrace; the key is seen only after the first frame
    {"Fin", 773, 1, 0},           // a set-up retrace, 385 frames of two, a flash
    {"Apagado", 31, 31, 1},       // a flash and 419 ms, whatever the key
    {"main", 140, 140, 1},        // the closing 2000 ms
};

// The row of a scene; fails the test, and gives an empty row, for a name the show does not have.
const SceneLength& scene_length(const std::string& scene);

// The first frame of a scene in the show played out with no key.
std::size_t scene_start(const std::string& scene);

// The scenes' names in the order the show plays them.
std::vector<std::string> show_order();

}  // namespace testing_support
