// SPDX-License-Identifier: GPL-3.0-or-later
// The rotozoom with whole rows, sixteen pixels at a time in AVX2 lanes; the plain loops' bytes.
#include "scene64k/rotozoom_recto.h"

#if defined(ROTOZOOM_AVX2)

#include <immintrin.h>

namespace {

// Sixteen pixels side by side in 16-bit lanes: their ring positions, and the fraction bits of their
// source points with the sign bit flipped, so that one signed compare tells a carry out of them.
struct Tramo {
  __m256i pos, fx, fy;
};

// What a step of every lane adds: the fraction bits (plain and sign-flipped, to compare with) and
// the whole pixels as a ring position.
struct Paso {
  __m256i fx, fy, fx_comparable, fy_comparable, pos;
};

// The ring positions (sy * 320 + sx) mod 65536 of the pixels whose 16.16 points are x and y:
// the integer parts are the high halves, so one multiply-add of 16-bit pairs forms them.
__attribute__((target("avx2"))) inline __m256i Posiciones(__m256i x, __m256i y) {
  const __m256i fila = _mm256_set1_epi32(320 << 16 | 1);
  return _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srli_epi32(x, 16), y, 0xAA), fila);
}

// The first sixteen pixels of the picture, even and odd pixels apart so that their halves
// interleave in order.
__attribute__((target("avx2"))) Tramo Comienzo(const PasosRoto& p) {
  const __m256i pares = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
  const __m256i xp = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(p.x1)),
                                      _mm256_mullo_epi32(pares, _mm256_set1_epi32(static_cast<int>(p.cs))));
  const __m256i yp = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(p.y1)),
                                      _mm256_mullo_epi32(pares, _mm256_set1_epi32(static_cast<int>(p.s))));
  const __m256i xi = _mm256_add_epi32(xp, _mm256_set1_epi32(static_cast<int>(p.cs)));
  const __m256i yi = _mm256_add_epi32(yp, _mm256_set1_epi32(static_cast<int>(p.s)));
  const __m256i signo = _mm256_set1_epi16(-32768);
  return {_mm256_blend_epi16(Posiciones(xp, yp), _mm256_slli_epi32(Posiciones(xi, yi), 16), 0xAA),
          _mm256_xor_si256(_mm256_blend_epi16(xp, _mm256_slli_epi32(xi, 16), 0xAA), signo),
          _mm256_xor_si256(_mm256_blend_epi16(yp, _mm256_slli_epi32(yi, 16), 0xAA), signo)};
}

// The step by x and y in 16.16, split at the fraction.
__attribute__((target("avx2"))) Paso PasoDe(std::uint32_t x, std::uint32_t y) {
  const __m256i signo = _mm256_set1_epi16(-32768);
  const __m256i fx = _mm256_set1_epi16(static_cast<short>(x & 0xFFFF));
  const __m256i fy = _mm256_set1_epi16(static_cast<short>(y & 0xFFFF));
  return {fx, fy, _mm256_xor_si256(fx, signo), _mm256_xor_si256(fy, signo),
          _mm256_set1_epi16(static_cast<short>((x >> 16) + 320 * (y >> 16)))};
}

// The lanes moved by a step: a carry out of the fraction bits adds one more column or row.
__attribute__((target("avx2"))) inline void Avanza(Tramo& t, const Paso& paso) {
  t.fx = _mm256_add_epi16(t.fx, paso.fx);
  t.fy = _mm256_add_epi16(t.fy, paso.fy);
  const __m256i columna = _mm256_cmpgt_epi16(paso.fx_comparable, t.fx);
  const __m256i fila = _mm256_and_si256(_mm256_cmpgt_epi16(paso.fy_comparable, t.fy), _mm256_set1_epi16(320));
  t.pos = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(t.pos, paso.pos), fila), columna);
}

// Position k of the four packed in q.
__attribute__((target("bmi"))) inline std::uint64_t Campo(std::uint64_t q, int k) {
  if (k == 0) return static_cast<std::uint16_t>(q);
  if (k == 3) return q >> 48;
  return _bextr_u64(q, 16 * k, 16);
}

}  // namespace

// Sixteen pixels at a time: their positions step in vector lanes and go to the byte loads straight
// from the register. Positions past the picture are read at its last byte and then masked to black.
// Scalar loads outrun a vector gather here.
__attribute__((target("avx2,bmi"))) void RotoZoomRectoAvx2(const unsigned char* Source, unsigned char* Where,
                                                           PasosRoto p) {
  // The steps wrap in 32 bits as the single steps they stand for do.
  const Paso derecha = PasoDe(p.cs * 16, p.s * 16), abajo = PasoDe(0u - p.s, p.cs);
  const __m256i ultima = _mm256_set1_epi16(static_cast<short>(63999));
  Tramo inicio = Comienzo(p);
  for (int yc = 0; yc < 200; ++yc) {
    Tramo t = inicio;
    unsigned char* fila = Where + yc * 320;
    for (int xc = 0; xc < 320; xc += 16) {
      const __m256i leida = _mm256_min_epu16(t.pos, ultima);
      const __m256i dentro = _mm256_cmpeq_epi16(leida, t.pos);
      const std::uint64_t q[4] = {static_cast<std::uint64_t>(_mm256_extract_epi64(leida, 0)),
                                  static_cast<std::uint64_t>(_mm256_extract_epi64(leida, 1)),
                                  static_cast<std::uint64_t>(_mm256_extract_epi64(leida, 2)),
                                  static_cast<std::uint64_t>(_mm256_extract_epi64(leida, 3))};
      Avanza(t, derecha);
      // Twelve bytes go into vector lanes and four are put together in a register beside them,
      // which keeps both the vector and the integer units busy.
      __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
#define ROTO_BYTE(v, k) v = _mm_insert_epi8(v, Source[Campo(q[(k) / 4], (k) % 4)], k)
      ROTO_BYTE(a, 0), ROTO_BYTE(a, 1), ROTO_BYTE(a, 2), ROTO_BYTE(a, 3), ROTO_BYTE(a, 4), ROTO_BYTE(a, 5);
      ROTO_BYTE(a, 6), ROTO_BYTE(b, 7), ROTO_BYTE(b, 8), ROTO_BYTE(b, 9), ROTO_BYTE(b, 10), ROTO_BYTE(b, 11);
#undef ROTO_BYTE
      const std::uint32_t ultimos = Source[Campo(q[3], 0)] | Source[Campo(q[3], 1)] << 8 |
                                    Source[Campo(q[3], 2)] << 16 |
                                    static_cast<std::uint32_t>(Source[Campo(q[3], 3)]) << 24;
      b = _mm_insert_epi32(b, static_cast<int>(ultimos), 3);
      const __m128i mascara = _mm_packs_epi16(_mm256_castsi256_si128(dentro), _mm256_extracti128_si256(dentro, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(fila + xc), _mm_and_si128(_mm_or_si128(a, b), mascara));
    }
    Avanza(inicio, abajo);
  }
}

#endif
