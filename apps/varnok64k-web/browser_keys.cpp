// SPDX-License-Identifier: GPL-3.0-or-later
// KeyboardEvent.key values as the command table's names, and what they do in the page.
#include "apps/varnok64k-web/browser_keys.h"

namespace page {

std::string_view browser_key_name(std::string_view key) {
  if (key == " ") return "Space";
  // "ArrowLeft" is "Left", and so on.
  if (key.size() > 5 && key.substr(0, 5) == "Arrow") return key.substr(5);
  return key;
}

viewer::KeyAction browser_key(std::string_view key, viewer::Modifiers modifiers, bool meta, bool held, bool pc_keys) {
  if (meta) return {};
  return viewer::key_action(viewer::Screen::Browser, browser_key_name(key), modifiers, held, pc_keys);
}

}  // namespace page
