// SPDX-License-Identifier: GPL-3.0-or-later
// MakeBlur, the glow's smoothing filter, in SSE2 lanes where the target has them.
#include "scene64k/generadores.h"

// Each pixel waits on its left neighbour, so one row is a serial chain. With SSE2 sixteen rows
// run side by side, one per byte lane, each two columns behind the one above it so that its
// upper neighbours are already filtered: the same bytes as the plain loop, several times faster.
#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

namespace {

constexpr int kLanes = 16;  // rows filtered together, one per byte lane
constexpr int kSkew = 2;    // lane j runs two columns behind lane j - 1, so its neighbours above are done
constexpr int kFirst = 6, kLast = 313;
constexpr int kSteps = 352;  // steps t of a band; lane j is at column t - 2j
constexpr int kPad = 32;     // zero columns on each side of a band row
constexpr int kStride = kPad + 320 + kPad;

struct ColumnMasks {
  alignas(16) unsigned char m[kSteps][kLanes];
  ColumnMasks() {
    for (int t = 0; t < kSteps; ++t)
      for (int j = 0; j < kLanes; ++j) {
        const int x = t - kSkew * j;
        m[t][j] = (x >= kFirst && x <= kLast) ? 0xFF : 0;
      }
  }
};

// Rows i and i + 8 interleaved byte by byte into rows 2i and 2i + 1.
inline void Interleave(const __m128i (&from)[16], __m128i (&to)[16]) {
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    to[2 * i] = _mm_unpacklo_epi8(from[i], from[i + 8]);
    to[2 * i + 1] = _mm_unpackhi_epi8(from[i], from[i + 8]);
  }
}

// Byte j of row i becomes byte i of row j: four interleavings of sixteen rows.
inline void Transpose(__m128i (&r)[16]) {
  __m128i t[16];
  Interleave(r, t);
  Interleave(t, r);
  Interleave(r, t);
  Interleave(t, r);
}

inline __m128i Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(unsigned char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// n >= 16 bytes in 16-byte moves, the last one overlapping: a small fixed copy that the
// compiler would otherwise turn into a slow string instruction.
inline void CopyRow(unsigned char* dst, const unsigned char* src, int n) {
  for (int i = 0; i + 16 < n; i += 16) Store(dst + i, Load(src + i));
  Store(dst + n - 16, Load(src + n - 16));
}

}  // namespace

void MakeBlur(unsigned char* Where) {
  static const ColumnMasks masks;
  // B: the row above the band, the band's 16 rows and the row below, each with zero margins.
  alignas(16) unsigned char B[kLanes + 2][kStride];
  // O[t][k]: unfiltered row y0 + k at column t - 2k; k = 16 is the row below the band. D: the band filtered.
  alignas(16) unsigned char O[kSteps][32];
  alignas(16) unsigned char D[kSteps][kLanes];
  std::memset(B, 0, sizeof B);
  const __m128i low6 = _mm_set1_epi8(0x3F);
  const __m128i one = _mm_set1_epi8(1);
  for (int y0 = 1; y0 <= 198; y0 += kLanes) {
    const int rows = y0 + kLanes - 1 <= 198 ? kLanes : 198 - y0 + 1;
    for (int r = 0; r < kLanes + 2; ++r) {
      const int y = y0 - 1 + r;
      if (y <= 199)
        CopyRow(&B[r][kPad], Where + y * 320, 320);
      else
        std::memset(&B[r][kPad], 0, 320);
    }
    alignas(16) unsigned char rowmask_bytes[kLanes];
    for (int j = 0; j < kLanes; ++j) rowmask_bytes[j] = j < rows ? 0xFF : 0;
    const __m128i rowmask = _mm_load_si128(reinterpret_cast<const __m128i*>(rowmask_bytes));

    for (int t0 = 0; t0 < kSteps; t0 += 16) {
      __m128i r[16];
      for (int k = 0; k < 16; ++k) r[k] = Load(&B[1 + k][kPad + t0 - kSkew * k]);
      Transpose(r);
      for (int i = 0; i < 16; ++i) _mm_store_si128(reinterpret_cast<__m128i*>(O[t0 + i]), r[i]);
    }
    for (int t = 0; t < kSteps; ++t) O[t][16] = B[kLanes + 1][kPad + t - kSkew * kLanes];

    const unsigned char* above = &B[0][kPad];
    __m128i v1 = Load(O[0]), v2 = v1, v3 = v1;  // the band at steps t-1, t-2, t-3
    // Every lane lies inside the filtered area from step kInnerFirst to kInnerLast of a full band.
    auto step = [&](int t, bool edge) {
      // Lane 0's neighbours above come from the row above the band, the others' from the lane before.
      const __m128i W = v1;
      const __m128i NE = _mm_or_si128(_mm_slli_si128(v1, 1), _mm_cvtsi32_si128(above[t + 1]));
      const __m128i N = _mm_or_si128(_mm_slli_si128(v2, 1), _mm_cvtsi32_si128(above[t]));
      const __m128i NW = _mm_or_si128(_mm_slli_si128(v3, 1), _mm_cvtsi32_si128(above[t - 1]));
      const __m128i a = _mm_add_epi8(_mm_add_epi8(N, Load(&O[t + 1][0])), _mm_add_epi8(Load(&O[t + 2][1]), W));
      const __m128i b = _mm_add_epi8(_mm_add_epi8(NW, Load(&O[t + 3][1])), _mm_add_epi8(Load(&O[t + 1][1]), NE));
      // (a + b) >> 3 without leaving bytes: the floor of the halved sum, then two more bits.
      const __m128i half = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
      __m128i v = _mm_and_si128(_mm_srli_epi16(half, 2), low6);
      if (edge) {
        const __m128i mask = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(masks.m[t])), rowmask);
        v = _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, Load(O[t])));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(D[t]), v);
      v3 = v2;
      v2 = v1;
      v1 = v;
    };
    const bool full = rows == kLanes;
    const int inner_first = full ? kFirst + kSkew * (kLanes - 1) : kSteps;
    const int inner_last = full ? kLast : kSteps;
    int t = 0;
    for (; t < inner_first && t < kSteps - 4; ++t) step(t, true);
    for (; t <= inner_last && t < kSteps - 4; ++t) step(t, false);
    for (; t < kSteps - 4; ++t) step(t, true);
    for (; t < kSteps; ++t) std::memcpy(D[t], O[t], kLanes);

    for (int t0 = 0; t0 < kSteps; t0 += 16) {
      __m128i r[16];
      for (int i = 0; i < 16; ++i) r[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(D[t0 + i]));
      Transpose(r);
      for (int j = 0; j < kLanes; ++j) Store(&B[1 + j][kPad + t0 - kSkew * j], r[j]);
    }
    for (int j = 0; j < rows; ++j)
      CopyRow(Where + (y0 + j) * 320 + kFirst, &B[1 + j][kPad + kFirst], kLast - kFirst + 1);
  }
}

#else

void MakeBlur(unsigned char* Where) { MakeBlurPlano(Where); }

#endif
