#include "scene64k/rotozoom_recto.h"

#if defined(ROTOZOOM_AVX2)

#include <immintrin.h>

#include <cstring>

namespace {

// The ring positions (sy * 320 + sx) mod 65536 of the pixels whose 16.16 points are x and y:
// the integer parts are the high halves, so one multiply-add of 16-bit pairs forms them.
__attribute__((target("avx2"))) inline __m256i Posiciones(__m256i x, __m256i y) {
  const __m256i fila = _mm256_set1_epi32(320 << 16 | 1);
  return _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srli_epi32(x, 16), y, 0xAA), fila);
}

}  // namespace

// A row in two passes. First its positions in vectors, even and odd pixels apart so that their
// low halves interleave into sixteen 16-bit positions in order; positions past the picture are
// read at its last byte and then masked to black. Then the bytes, one load each: scalar loads
// outrun a vector gather here.
__attribute__((target("avx2"))) void RotoZoomRectoAvx2(const unsigned char* Source, unsigned char* Where, PasosRoto p) {
  const __m256i pares = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
  const __m256i dx = _mm256_mullo_epi32(pares, _mm256_set1_epi32(static_cast<int>(p.cs)));
  const __m256i dy = _mm256_mullo_epi32(pares, _mm256_set1_epi32(static_cast<int>(p.s)));
  const __m256i cs = _mm256_set1_epi32(static_cast<int>(p.cs)), s = _mm256_set1_epi32(static_cast<int>(p.s));
  const __m256i paso_x = _mm256_set1_epi32(static_cast<int>(p.cs * 16));
  const __m256i paso_y = _mm256_set1_epi32(static_cast<int>(p.s * 16));
  const __m256i ultima = _mm256_set1_epi16(static_cast<short>(63999));
  alignas(32) std::uint16_t posiciones[320];
  alignas(32) unsigned char dentro[320];
  std::uint32_t x1 = p.x1, y1 = p.y1;
  for (int yc = 0; yc < 200; ++yc) {
    __m256i xp = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(x1)), dx);
    __m256i yp = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(y1)), dy);
    __m256i xi = _mm256_add_epi32(xp, cs), yi = _mm256_add_epi32(yp, s);
    for (int xc = 0; xc < 320; xc += 32) {
      __m256i en[2];
      for (int k = 0; k < 2; ++k) {
        const __m256i q = _mm256_blend_epi16(Posiciones(xp, yp), _mm256_slli_epi32(Posiciones(xi, yi), 16), 0xAA);
        const __m256i leida = _mm256_min_epu16(q, ultima);
        en[k] = _mm256_cmpeq_epi16(leida, q);
        _mm256_store_si256(reinterpret_cast<__m256i*>(posiciones + xc + 16 * k), leida);
        xp = _mm256_add_epi32(xp, paso_x);
        yp = _mm256_add_epi32(yp, paso_y);
        xi = _mm256_add_epi32(xi, paso_x);
        yi = _mm256_add_epi32(yi, paso_y);
      }
      const __m256i mascara = _mm256_permute4x64_epi64(_mm256_packs_epi16(en[0], en[1]), 0xD8);
      _mm256_store_si256(reinterpret_cast<__m256i*>(dentro + xc), mascara);
    }
    unsigned char* fila = Where + yc * 320;
    for (int xc = 0; xc < 320; xc += 16) {
      std::uint64_t q[4];
      std::memcpy(q, posiciones + xc, sizeof q);
      __m128i v = _mm_setzero_si128();
#define ROTO_BYTE(k) v = _mm_insert_epi8(v, Source[(q[(k) / 4] >> (16 * ((k) % 4))) & 0xFFFF], k)
      ROTO_BYTE(0), ROTO_BYTE(1), ROTO_BYTE(2), ROTO_BYTE(3), ROTO_BYTE(4), ROTO_BYTE(5), ROTO_BYTE(6), ROTO_BYTE(7);
      ROTO_BYTE(8), ROTO_BYTE(9), ROTO_BYTE(10), ROTO_BYTE(11), ROTO_BYTE(12), ROTO_BYTE(13), ROTO_BYTE(14),
          ROTO_BYTE(15);
#undef ROTO_BYTE
      v = _mm_and_si128(v, _mm_load_si128(reinterpret_cast<const __m128i*>(dentro + xc)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(fila + xc), v);
    }
    x1 -= p.s;
    y1 += p.cs;
  }
}

#endif
