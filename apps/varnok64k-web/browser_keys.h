// SPDX-License-Identifier: GPL-3.0-or-later
// A browser's keys as the viewer's command table names them, from a KeyboardEvent's key.
#pragma once

#include <string_view>

#include "viewer/keys.h"

namespace page {

// The table's name of a KeyboardEvent.key: " " is "Space", "ArrowLeft" is "Left"; others are
// the table's names already ("PageUp", "F2", a character). A modifier alone ("Shift") or a key
// the browser cannot name ("Unidentified") is a name the table does not use: the browser's.
std::string_view browser_key_name(std::string_view key);

// What a key does in the page. `meta`: the browser's and the system's chords, never the page's.
viewer::KeyAction browser_key(std::string_view key, viewer::Modifiers modifiers, bool meta, bool held, bool pc_keys);

}  // namespace page
