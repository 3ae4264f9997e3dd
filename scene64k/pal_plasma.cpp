#include "scene64k/generadores.h"

// STUB: not built yet.
void SetPalPlasma() {}
