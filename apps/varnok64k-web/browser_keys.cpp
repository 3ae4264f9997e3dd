// SPDX-License-Identifier: GPL-3.0-or-later
// KeyboardEvent.key values as the command table's names, and what they do in the page.
#include "apps/varnok64k-web/browser_keys.h"

namespace page {

namespace {

struct Renamed {
  std::string_view browser, table;
};
constexpr Renamed kRenamed[] = {
    {" ", "Space"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"}, {"ArrowDown", "Down"},
};

}  // namespace

std::string_view browser_key_name(std::string_view key) {
  for (const Renamed& r : kRenamed)
    if (key == r.browser) return r.table;
  return key;
}

viewer::KeyAction browser_key(std::string_view key, viewer::Modifiers modifiers, bool meta, bool held, bool pc_keys) {
  if (meta) return {};
  return viewer::key_action(viewer::Screen::Browser, browser_key_name(key), modifiers, held, pc_keys);
}

}  // namespace page
