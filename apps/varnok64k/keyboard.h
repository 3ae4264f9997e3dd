// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys as the viewer's command table names them. A key that types a character is
// named by its text input event (so Shift's "L" and "?" are what the layout types); the others,
// and characters under Ctrl, by their key-down event.
#pragma once

#include <SDL.h>

#include <string>

#include "viewer/keys.h"

namespace player {

class Keyboard {
 public:
  explicit Keyboard(bool pc_keys) : pc_keys_(pc_keys) {}
  // What a key-down or text input event does; Host for every other event, and for a key whose
  // text is still to come.
  viewer::KeyAction action(const SDL_Event& e);

 private:
  bool pc_keys_;
  bool text_held_ = false;  // the key whose text comes next is held
  bool skip_text_ = false;  // the key-down was the command: its text is not
};

// The table's name of a key-down that does not type a character, or of a character under Ctrl
// ("Ctrl+" not included); empty for a modifier alone, and for a key whose text names it.
std::string key_down_name(SDL_Keycode key, Uint16 mod);

}  // namespace player
