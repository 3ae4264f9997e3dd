// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics kernel.
#pragma once

#include "inc64k/font8x8.h"
#include "inc64k/paleta.h"
#include "inc64k/teclado.h"
#include "inc64k/video.h"
