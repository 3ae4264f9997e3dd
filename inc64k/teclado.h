// SPDX-License-Identifier: GPL-3.0-or-later
// The key poll the scenes use.
#pragma once

// 1 when a key is waiting, else 0. The key is never read.
int kbhit_KEY();
