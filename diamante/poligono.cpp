// SPDX-License-Identifier: GPL-3.0-or-later
// The diamond's eight polygons and the model CreaDiamante gives them.
#include "diamante/poligono.h"

Poligono pol1, pol2, pol3, pol4, pol5, pol6, pol7, pol8;

namespace {

struct Punto {
  float x, y, z;
};

// Only the model fields: what the rotation derives stays as it was.
void Triangulo(Poligono& pol, Punto p0, Punto p1, Punto p2) {
  pol.color = 255;
  pol.numvert = 3;
  const Punto p[3] = {p0, p1, p2};
  for (int i = 0; i < 3; ++i) {
    pol.Vertice[i].orx = p[i].x;
    pol.Vertice[i].ory = p[i].y;
    pol.Vertice[i].orz = p[i].z;
  }
}

}  // namespace

void CreaDiamante() {
  const Punto a = {-100, -100, 0}, b = {-100, 100, 0}, c = {100, 100, 0}, d = {100, -100, 0};
  const Punto arriba = {0, 0, 100}, abajo = {0, 0, -200};
  Triangulo(pol1, a, b, arriba);
  Triangulo(pol2, b, c, arriba);
  Triangulo(pol3, c, d, arriba);
  Triangulo(pol4, d, a, arriba);
  Triangulo(pol5, c, d, abajo);
  Triangulo(pol6, b, c, abajo);
  Triangulo(pol7, c, d, arriba);
  Triangulo(pol8, d, a, abajo);
}
