#include "scene64k/escenas.h"

// STUB: not built yet.
void FractalRazed() {}
