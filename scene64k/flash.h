#pragma once

// One display frame all white, then the palette that was current.
void Flash();
