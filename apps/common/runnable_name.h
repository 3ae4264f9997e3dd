// SPDX-License-Identifier: GPL-3.0-or-later
// How a hint names another program of the package so that typing it runs that program.
#pragma once

#include <string>

namespace common {

// The program's name where the PATH finds the one beside this program, or else the path of the
// one beside this program (a build folder's, say); its bare name when there is none beside it.
std::string runnable_name(const char* program);

}  // namespace common
