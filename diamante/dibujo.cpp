#include "diamante/dibujo.h"

// STUB: not built yet.
void PutPoligon(Poligono, unsigned char*) {}
void PutDiamante(unsigned char*) {}
