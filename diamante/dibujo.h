// SPDX-License-Identifier: GPL-3.0-or-later
// The diamond as a wireframe in colour 63.
#pragma once

#include "diamante/poligono.h"

void PutPoligon(Poligono pol, unsigned char* Where);
void PutDiamante(unsigned char* Where);
