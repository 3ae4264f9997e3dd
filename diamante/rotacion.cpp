// SPDX-License-Identifier: GPL-3.0-or-later
// The diamond turned about its three axes, moved, and projected onto the screen.
#include "diamante/rotacion.h"

#include <cmath>

// Turns the model corners (orx, ory, orz) into the screen positions (x, y) that PutDiamante reads
// from the same global polygons. IniDiamante blanks those polygons, model included, so
// CreaDiamante has to come after it and before RotaDiamante. Each call starts from the untouched
// model, so the angles are absolute and rounding does not build up from frame to frame.
short Lentex, Lentey;

void IniDiamante() {
  Poligono* const diamante[8] = {&pol1, &pol2, &pol3, &pol4, &pol5, &pol6, &pol7, &pol8};
  for (Poligono* pol : diamante) *pol = Poligono{};
  Lentex = Lentey = 200;
}

void CalculaRot(Poligono* pol, float rotx, float roty, float rotz, float ox, float oy, float oz) {
  const double sx = std::sin(static_cast<double>(rotx)), cx = std::cos(static_cast<double>(rotx));
  const double sy = std::sin(static_cast<double>(roty)), cy = std::cos(static_cast<double>(roty));
  const double sz = std::sin(static_cast<double>(rotz)), cz = std::cos(static_cast<double>(rotz));
  // Each result is stored as a float before the next formula reads it.
  for (int i = 0; i < 3; ++i) {
    TVertice& v = pol->Vertice[i];
    v.rx = static_cast<float>(v.orx * cz - v.ory * sz);
    v.ry = static_cast<float>(v.ory * cz + v.orx * sz);

    // Copies of the old values: v.ry is overwritten on the next line, while v.rz still needs what
    // it held.
    const float y1 = v.ry, z1 = v.orz;
    v.ry = static_cast<float>(y1 * cx - z1 * sx);
    v.rz = static_cast<float>(y1 * sx + z1 * cx);

    const float x2 = v.rx, z2 = v.rz;
    v.rz = static_cast<float>(z2 * cy - x2 * sy);
    v.rx = static_cast<float>(z2 * sy + x2 * cy);

    v.ax = v.rx + ox;
    v.ay = v.ry + oy;
    v.az = v.rz + oz;

    // With ax 100, Lentex 200 and az 400, x is 100 * 200 / 400 + 160 = 210. An az of zero gives an
    // infinity or NaN, which PutPoligon's Trunca16 brings into range.
    v.x = static_cast<float>(static_cast<double>(v.ax) * Lentex / v.az + 160.0);
    v.y = static_cast<float>(static_cast<double>(v.ay) * Lentey / v.az + 100.0);
  }
}

void RotaDiamante(float rotx, float roty, float rotz, float ox, float oy, float oz) {
  Poligono* const diamante[8] = {&pol1, &pol2, &pol3, &pol4, &pol5, &pol6, &pol7, &pol8};
  for (Poligono* pol : diamante) CalculaRot(pol, rotx, roty, rotz, ox, oy, oz);
}
