#include "scene64k/flash.h"

// STUB: not built yet.
void Flash() {}
