// SPDX-License-Identifier: GPL-3.0-or-later
// The keys in the bytes a terminal sends: characters, control keys, and the escape sequences of
// arrows, editing keys and function keys with their modifiers, as xterm, rxvt, the Linux console
// and tmux send them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

enum class KeyCode {
  Char,  // `ch` holds the character (a letter in lower case when Ctrl is held)
  Enter,
  Tab,
  Backspace,
  Escape,
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,  // F1 + n is F(n + 1), up to F12
};

enum Modifier : unsigned { kShift = 1, kAlt = 2, kCtrl = 4 };

struct Key {
  KeyCode code = KeyCode::Char;
  char32_t ch = 0;
  unsigned mods = 0;
  bool operator==(const Key&) const = default;
};

// "Ctrl+Left", "F5", "Space", "PageUp", "Ctrl+Q", "a": the names the key table uses.
std::string key_name(const Key& key);

class InputDecoder {
 public:
  // The keys completed by these bytes; an unfinished sequence waits for more.
  std::vector<Key> feed(const char* bytes, std::size_t n);
  // No more bytes came for a while: what waits is taken as it stands (a lone Escape), and a
  // sequence being dropped is over.
  std::vector<Key> idle();
  bool waiting() const { return !pending_.empty() || discarding_; }
  // The bytes held for a sequence yet to end: never more than kLongestSequence.
  std::size_t held() const { return pending_.size(); }

  // Longer than any key's sequence: what grows past it is dropped whole.
  static constexpr std::size_t kLongestSequence = 64;

 private:
  // Decodes one key from the front of p; returns the bytes it took, 0 when it needs more.
  static std::size_t decode(std::string_view p, bool final, std::vector<Key>& out);

  std::string pending_;
  bool discarding_ = false;  // the rest of a sequence dropped for its length
};

}  // namespace terminal
