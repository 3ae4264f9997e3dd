#include "scene64k/generadores.h"

// STUB: not built yet.
void RotoZoom(const unsigned char*, unsigned char*, float, float, float) {}
