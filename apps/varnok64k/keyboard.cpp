// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's key-down and text input events as the command table's key names.
#include "apps/varnok64k/keyboard.h"

namespace player {

namespace {

// Keys that never reach a PC's keyboard buffer on their own.
bool modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

struct Named {
  SDL_Keycode key;
  const char* name;
};
constexpr Named kNamed[] = {
    {SDLK_SPACE, "Space"},
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_PAUSE, "Pause"},
};

// A key of the keypad but Enter types its text (digits with Num Lock) or is named by SDL.
bool keypad(SDL_Keycode key) { return key >= SDLK_KP_DIVIDE && key <= SDLK_KP_PERIOD && key != SDLK_KP_ENTER; }

}  // namespace

std::string key_down_name(SDL_Keycode key, Uint16 mod) {
  if (modifier(key)) return "";
  for (const Named& n : kNamed)
    if (n.key == key) return n.name;
  if (key >= SDLK_F1 && key <= SDLK_F12) return std::string(1, 'F').append(std::to_string(key - SDLK_F1 + 1));
  const bool printable = key > ' ' && key < 127;
  if (printable && (mod & KMOD_CTRL)) return std::string(1, static_cast<char>(key));
  if (printable || keypad(key)) return "";
  const char* name = SDL_GetKeyName(key);
  return name ? name : "";
}

viewer::KeyAction Keyboard::action(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) {
    const bool skip = skip_text_;
    skip_text_ = false;
    if (skip) return {};
    return viewer::key_action(viewer::Screen::Window, e.text.text, {}, text_held_, pc_keys_);
  }
  if (e.type != SDL_KEYDOWN) return {};
  const SDL_Keysym& k = e.key.keysym;
  const std::string name = key_down_name(k.sym, k.mod);
  if (name.empty()) {
    // A character: its text input event follows; a modifier alone: none does.
    text_held_ = e.key.repeat != 0;
    skip_text_ = false;
    return {};
  }
  // Space and characters under Ctrl or Alt may bring a text input event too: not a second key.
  skip_text_ = true;
  return viewer::key_action(viewer::Screen::Window, name, {(k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_ALT) != 0},
                            e.key.repeat != 0, pc_keys_);
}

}  // namespace player
