// SPDX-License-Identifier: GPL-3.0-or-later
// Flash: the one-frame white flash that several scenes use.
#pragma once

// One display frame all white, then the palette that was current.
void Flash();
