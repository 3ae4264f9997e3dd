// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One display frame all white, then the palette that was current.
void Flash();
