// SPDX-License-Identifier: GPL-3.0-or-later
// The diamond's model: eight triangles.
#pragma once

struct TVertice {
  float x, y;
  float orx, ory, orz;
  float rx, ry, rz;
  float ax, ay, az;
};

struct Poligono {
  unsigned char color;
  TVertice Vertice[9];
  unsigned char numvert;
};

extern Poligono pol1, pol2, pol3, pol4, pol5, pol6, pol7, pol8;

void CreaDiamante();
