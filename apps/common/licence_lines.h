// SPDX-License-Identifier: GPL-3.0-or-later
// What every program's --version says after its name and version: the copyright and both
// licences.
#pragma once

namespace common {

inline constexpr char kLicenceLines[] =
    "Copyright (C) 2026-2027 the authors of the Varnok 64K port.\n"
    "Licence GPL-3.0-or-later; the emulated VGA's character sets and palette, from SeaBIOS's VGA\n"
    "BIOS, LGPL-3.0-only. There is no warranty. Notices: /usr/share/doc/varnok64k/copyright";

}  // namespace common
