// SPDX-License-Identifier: GPL-3.0-or-later
// The rotozoom in plain loops, and the choice of the AVX2 path where the processor has it.
#include "scene64k/generadores.h"

#include <cmath>
#include <cstdint>

#include "scene64k/rotozoom_recto.h"

namespace {

// Truncation toward zero into 32 bits, saturating where the value does not fit.
std::int32_t Trunca32(double v) {
  if (!(v > -2147483649.0)) return INT32_MIN;  // NaN lands here too
  if (v >= 2147483648.0) return INT32_MAX;
  return static_cast<std::int32_t>(v);
}

// Low 16 bits of trunc(v): the position in the ring.
std::uint32_t PosicionAnillo(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(std::fmod(v, 65536.0)));
}

// One row from its ring positions. Positions past the 64000-byte picture show black, like the
// cleared background around the pictures; nothing past the picture is read. Bit 16 of fuera says
// whether the row has any.
void Recoge(const unsigned char* Source, const std::uint32_t* posiciones, std::uint32_t fuera, unsigned char* fila) {
  if (fuera >> 16) {
    for (int xc = 0; xc < 320; ++xc) {
      const std::uint32_t p = posiciones[xc];
      fila[xc] = p < 64000u ? Source[p] : 0;
    }
  } else {
    for (int xc = 0; xc < 320; ++xc) fila[xc] = Source[posiciones[xc]];
  }
}

PasosRoto Pasos(float ang, float zoom) {
  const double sn = std::sin(static_cast<double>(ang)), cn = std::cos(static_cast<double>(ang));
  const double z = zoom;
  // The stepping wraps in 32 bits; unsigned arithmetic keeps that defined.
  return {static_cast<std::uint32_t>(Trunca32(sn * z * 65535.0 + 160.0)),
          static_cast<std::uint32_t>(Trunca32(cn * z * 65536.0 + 100.0)),
          static_cast<std::uint32_t>(Trunca32((160.0 - (cn * 160.0 + sn * 100.0) * z) * 65536.0)),
          static_cast<std::uint32_t>(Trunca32((100.0 - (cn * 100.0 + sn * 160.0) * z) * 65536.0))};
}

// Every row: its positions first, in a loop the compiler turns into vector code, then the bytes.
template <class Posicion>
void Recorre(const unsigned char* Source, unsigned char* Where, PasosRoto p, Posicion posicion) {
  std::uint32_t posiciones[320];
  for (int yc = 0; yc < 200; ++yc) {
    std::uint32_t x2 = p.x1, y2 = p.y1, fuera = 0;
    for (int xc = 0; xc < 320; ++xc) {
      const std::uint32_t pos = posicion(static_cast<std::int32_t>(x2) >> 16, static_cast<std::int32_t>(y2) >> 16);
      posiciones[xc] = pos;
      fuera |= pos + 1536u;
      x2 += p.cs;
      y2 += p.s;
    }
    Recoge(Source, posiciones, fuera, Where + yc * 320);
    p.x1 -= p.s;
    p.y1 += p.cs;
  }
}

// Rows read as 320 - distorsion bytes long: the position is formed in floating point.
void RotoZoomTorcido(const unsigned char* Source, unsigned char* Where, PasosRoto p, double ancho) {
  Recorre(Source, Where, p, [ancho](std::int32_t sx, std::int32_t sy) { return PosicionAnillo(sy * ancho + sx); });
}

}  // namespace

void RotoZoomRecto(const unsigned char* Source, unsigned char* Where, PasosRoto p) {
  Recorre(Source, Where, p,
          [](std::int32_t sx, std::int32_t sy) { return static_cast<std::uint32_t>(sy * 320 + sx) & 0xFFFFu; });
}

void RotoZoomPlano(const unsigned char* Source, unsigned char* Where, float ang, float zoom, float distorsion) {
  const double ancho = 320.0 - static_cast<double>(distorsion);
  // With whole rows the product and sum are exact, so integers give the same positions.
  if (ancho == 320.0)
    RotoZoomRecto(Source, Where, Pasos(ang, zoom));
  else
    RotoZoomTorcido(Source, Where, Pasos(ang, zoom), ancho);
}

void RotoZoom(const unsigned char* Source, unsigned char* Where, float ang, float zoom, float distorsion) {
#if defined(ROTOZOOM_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
  if (avx2 && 320.0 - static_cast<double>(distorsion) == 320.0) {
    RotoZoomRectoAvx2(Source, Where, Pasos(ang, zoom));
    return;
  }
#endif
  RotoZoomPlano(Source, Where, ang, zoom, distorsion);
}
