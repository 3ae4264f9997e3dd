#include "scene64k/generadores.h"

// STUB: not built yet.
void CargaTirel(unsigned char*) {}
