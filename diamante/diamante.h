// SPDX-License-Identifier: GPL-3.0-or-later
// The wireframe diamond: its model, its rotation and its drawing.
#pragma once

#include "diamante/dibujo.h"
#include "diamante/poligono.h"
#include "diamante/rotacion.h"
