#include "diamante/poligono.h"

// STUB: not built yet.
Poligono pol1, pol2, pol3, pol4, pol5, pol6, pol7, pol8;
void CreaDiamante() {}
