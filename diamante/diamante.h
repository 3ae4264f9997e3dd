#pragma once

#include "diamante/dibujo.h"
#include "diamante/poligono.h"
#include "diamante/rotacion.h"
