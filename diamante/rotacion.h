// Rotation and perspective projection of the diamond.
#pragma once

#include "diamante/poligono.h"

extern short Lentex, Lentey;

void CalculaRot(Poligono* pol, float rotx, float roty, float rotz, float ox, float oy, float oz);
void RotaDiamante(float rotx, float roty, float rotz, float ox, float oy, float oz);
