// SPDX-License-Identifier: GPL-3.0-or-later
// Rotation and perspective projection of the diamond.
#pragma once

#include "diamante/poligono.h"

extern short Lentex, Lentey;

// The diamond as at load: empty polygons, the lens at 200.
void IniDiamante();

void CalculaRot(Poligono* pol, float rotx, float roty, float rotz, float ox, float oy, float oz);
void RotaDiamante(float rotx, float roty, float rotz, float ox, float oy, float oz);
