// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs the settings ask for, checked against each other and opened as sinks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/options/settings.h"
#include "apps/varnok64k-capture/outputs/sink.h"

namespace capture {

// Empty when the outputs can all be written side by side, else why not: two that name one
// file (however the path is spelt), a file inside an output folder, a contact sheet that is
// no .png.
std::string check_outputs(const Settings& settings);

// Every output opened under its temporary name, before the show starts; throws OutputError,
// having removed those already opened.
std::vector<std::unique_ptr<Sink>> open_outputs(const Settings& settings);

}  // namespace capture
