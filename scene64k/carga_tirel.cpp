// SPDX-License-Identifier: GPL-3.0-or-later
// The fractal image and its palette, in plain loops and in SSE2 lanes that give the same bytes.
#include "scene64k/generadores.h"

#include "inc64k/paleta.h"
#include "inc64k/video.h"

#if defined(__SSE2__) && !defined(__OPTIMIZE_SIZE__)
#define TIREL_SSE2 1
#include <emmintrin.h>
#endif

namespace {

void PaletaTirel() {
  // The DAC keeps six bits of each component, which makes every block a ramp.
  for (int i = 0; i < 64; ++i) SetCol(i, i, 0, 0);
  for (int i = 64; i < 128; ++i) SetCol(i, 0, i, 0);
  for (int i = 128; i < 192; ++i) SetCol(i, i, i, 0);
  for (int i = 192; i < 256; ++i) SetCol(i, 0, 0, i);
}

void ImagenTirel(unsigned char* Where) {
  for (float a = 5; a <= 319; ++a) {
    const float cx = static_cast<float>(static_cast<double>(a) / 80.0 - 2.0);
    for (float b = 0; b <= 199; ++b) {
      const float cy = static_cast<float>(2.0 - static_cast<double>(b) / 50.0);
      float x0 = 0, y0 = 0, c = 1;
      float i;
      for (i = 1; i <= 20; ++i) {
        const float x1 = static_cast<float>(static_cast<double>(x0) * x0 - static_cast<double>(y0) * y0 + cx);
        const float y1 = static_cast<float>(2.0 * x0 * y0 + cy);
        if (static_cast<double>(x1) * x1 + static_cast<double>(y1) * y1 > 60) break;
        x0 = x1;
        y0 = y1;
        ++c;
      }
      if (i > 20) c = 0;
      PutPixel(static_cast<int>(a), static_cast<int>(b), static_cast<unsigned char>(c * 3), Where);
    }
  }
}

#if defined(TIREL_SSE2)

constexpr int kCarriles = 8;  // rows of one column iterated together, two doubles a vector

// The same operations in the same order as the plain loop, in double lanes that hold float
// values: the stored float is the double rounded and widened again, so every lane gives the
// plain loop's colour.
void ColorBloque(float cx, const float* cy, unsigned char* color) {
  constexpr int kVec = kCarriles / 2;
  const __m128d vcx = _mm_set1_pd(cx), dos = _mm_set1_pd(2.0), limite = _mm_set1_pd(60.0);
  __m128d x[kVec], y[kVec], vcy[kVec], escape[kVec], activo[kVec];
  for (int k = 0; k < kVec; ++k) {
    x[k] = y[k] = escape[k] = _mm_setzero_pd();
    vcy[k] = _mm_setr_pd(cy[2 * k], cy[2 * k + 1]);
    activo[k] = _mm_castsi128_pd(_mm_set1_epi32(-1));
  }
  for (int i = 1; i <= 20; ++i) {
    const __m128d vuelta = _mm_set1_pd(i);
    int quedan = 0;
    for (int k = 0; k < kVec; ++k) {
      const __m128d x1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(x[k], x[k]), _mm_mul_pd(y[k], y[k])), vcx);
      const __m128d y1 = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(dos, x[k]), y[k]), vcy[k]);
      x[k] = _mm_cvtps_pd(_mm_cvtpd_ps(x1));
      y[k] = _mm_cvtps_pd(_mm_cvtpd_ps(y1));
      const __m128d r = _mm_add_pd(_mm_mul_pd(x[k], x[k]), _mm_mul_pd(y[k], y[k]));
      const __m128d sale = _mm_and_pd(activo[k], _mm_cmpgt_pd(r, limite));
      escape[k] = _mm_or_pd(escape[k], _mm_and_pd(sale, vuelta));
      activo[k] = _mm_andnot_pd(sale, activo[k]);
      quedan |= _mm_movemask_pd(activo[k]);
    }
    if (!quedan) break;
  }
  // A lane that never escaped keeps 0, as the plain loop's colour of such points.
  for (int k = 0; k < kVec; ++k) {
    alignas(16) double e[2];
    _mm_store_pd(e, escape[k]);
    color[2 * k] = static_cast<unsigned char>(static_cast<int>(e[0]) * 3);
    color[2 * k + 1] = static_cast<unsigned char>(static_cast<int>(e[1]) * 3);
  }
}

// The set is symmetric about the real axis: where a row's cy is the exact negation of another's,
// every iterate is the exact mirror of the other's, so the colours are equal and are copied.
void ImagenTirelSse2(unsigned char* Where) {
  float cy[200];
  for (int b = 0; b < 200; ++b) cy[b] = static_cast<float>(2.0 - static_cast<double>(b) / 50.0);
  int espejo[200], filas[200 + kCarriles], n = 0;
  for (int b = 0; b < 200; ++b) {
    espejo[b] = b > 100 && cy[b] == -cy[200 - b] ? 200 - b : -1;
    if (espejo[b] < 0) filas[n++] = b;
  }
  const int bloques = (n + kCarriles - 1) / kCarriles;
  for (int k = n; k < bloques * kCarriles; ++k) filas[k] = filas[n - 1];
  for (int a = 5; a <= 319; ++a) {
    const float cx = static_cast<float>(static_cast<double>(a) / 80.0 - 2.0);
    for (int j = 0; j < bloques; ++j) {
      float cyb[kCarriles];
      unsigned char color[kCarriles];
      for (int k = 0; k < kCarriles; ++k) cyb[k] = cy[filas[j * kCarriles + k]];
      ColorBloque(cx, cyb, color);
      for (int k = 0; k < kCarriles; ++k) Where[filas[j * kCarriles + k] * 320 + a] = color[k];
    }
    for (int b = 0; b < 200; ++b)
      if (espejo[b] >= 0) Where[b * 320 + a] = Where[espejo[b] * 320 + a];
  }
}

#endif

}  // namespace

void CargaTirelPlano(unsigned char* Where) {
  PaletaTirel();
  ImagenTirel(Where);
}

void CargaTirel(unsigned char* Where) {
  PaletaTirel();
#if defined(TIREL_SSE2)
  ImagenTirelSse2(Where);
#else
  ImagenTirel(Where);
#endif
}
