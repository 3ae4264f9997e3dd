#include "diamante/rotacion.h"

// STUB: not built yet.
short Lentex = 200, Lentey = 200;
void CalculaRot(Poligono*, float, float, float, float, float, float) {}
void RotaDiamante(float, float, float, float, float, float) {}
