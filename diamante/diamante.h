// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diamante/dibujo.h"
#include "diamante/poligono.h"
#include "diamante/rotacion.h"
