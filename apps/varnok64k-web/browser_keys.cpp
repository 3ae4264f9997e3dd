// SPDX-License-Identifier: GPL-3.0-or-later
// KeyboardEvent.key values as the command table's names, and what they do in the page.
#include "apps/varnok64k-web/browser_keys.h"

namespace page {

namespace {

struct Renamed {
  std::string_view browser, table;
};
// "Spacebar", "Left", "Esc" and the rest are older browsers' names.
constexpr Renamed kRenamed[] = {
    {" ", "Space"},    {"Spacebar", "Space"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"ArrowUp", "Up"}, {"ArrowDown", "Down"}, {"Esc", "Escape"},     {"Del", "Delete"},
};
constexpr std::string_view kNameless[] = {"Shift",   "Control",      "Alt",      "AltGraph", "Meta",       "OS",
                                          "Super",   "Hyper",        "CapsLock", "NumLock",  "ScrollLock", "Dead",
                                          "Process", "Unidentified", "Compose",  "Fn",       "FnLock"};

}  // namespace

std::string browser_key_name(std::string_view key) {
  for (const Renamed& r : kRenamed)
    if (key == r.browser) return std::string(r.table);
  for (std::string_view n : kNameless)
    if (key == n) return "";
  return std::string(key);
}

viewer::KeyAction browser_key(std::string_view key, viewer::Modifiers modifiers, bool meta, bool held, bool pc_keys) {
  if (meta) return {};
  return viewer::key_action(viewer::Screen::Browser, browser_key_name(key), modifiers, held, pc_keys);
}

}  // namespace page
