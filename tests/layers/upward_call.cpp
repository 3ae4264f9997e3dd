// SPDX-License-Identifier: GPL-3.0-or-later
// A viewer object that calls the show through a declaration of its own, never an include: the
// layer check by symbols must refuse it.
namespace scene64k {
void main();
}

namespace viewer {
void calls_the_show();
void calls_the_show() { scene64k::main(); }
}  // namespace viewer
