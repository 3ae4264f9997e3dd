// SPDX-License-Identifier: GPL-3.0-or-later
// The rotozoomer over whole 320-byte rows, where the positions are integer arithmetic only.
#pragma once

#include <cstdint>

// The 16.16 steps and the source point of the first pixel, as the setup forms them.
struct PasosRoto {
  std::uint32_t s, cs, x1, y1;
};

// The picture from its steps, in plain loops, and the same in AVX2 vectors (with BMI1).
void RotoZoomRecto(const unsigned char* Source, unsigned char* Where, PasosRoto p);
#if defined(__x86_64__) && !defined(__OPTIMIZE_SIZE__)
#define ROTOZOOM_AVX2 1
void RotoZoomRectoAvx2(const unsigned char* Source, unsigned char* Where, PasosRoto p);
#endif
