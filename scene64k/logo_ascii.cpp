#include "scene64k/escenas.h"

// STUB: not built yet.
void LogoAscii(const unsigned char*) {}
