// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal input as keys: control bytes, UTF-8, and CSI and SS3 sequences with modifiers.
#include "apps/varnok64k-term/input_decoder.h"

#include <cctype>

namespace terminal {

namespace {

// Bytes gather in pending_ and are taken from its front one key at a time. decode() chooses by the
// first byte: ESC opens a CSI or SS3 sequence or marks Alt, other bytes below 0x80 go through
// byte_key(), and the rest are read as UTF-8. feed() stops when decode() returns 0 and keeps the
// unfinished bytes for the next call, while idle() passes final so that they are used up. Both
// check that pending_ is not empty first, because decode() reads its first byte unasked.
Key plain(KeyCode code, unsigned mods = 0) { return {code, 0, mods}; }
// Counts from 1 and needs F1 to F12 to be consecutive in KeyCode.
KeyCode function(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1); }

// The key of a control byte or a plain character.
Key byte_key(unsigned char c) {
  switch (c) {
    case 0:
      return {KeyCode::Char, U' ', kCtrl};
    case '\r':
    case '\n':
      return plain(KeyCode::Enter);
    case '\t':
      return plain(KeyCode::Tab);
    // Ctrl+H sends 0x08 as well, so it cannot be told from Backspace here.
    case 0x7F:
    case 0x08:
      return plain(KeyCode::Backspace);
    case 0x1B:
      return plain(KeyCode::Escape);
    default:
      break;
  }
  if (c < 0x20) return {KeyCode::Char, static_cast<char32_t>(c < 27 ? 'a' + c - 1 : '\\' + c - 28), kCtrl};
  return {KeyCode::Char, c, 0};
}

// The key a CSI sequence's final byte and numbers name; Escape with mods ~0 when none.
Key csi_key(char final, int first, int mod) {
  // The parameter is one more than the modifier bits: in ESC [ 1 ; 5 D, 5 - 1 = 4 is kCtrl. The
  // mask drops higher bits, so no real key can carry the ~0 that means none.
  const unsigned mods = mod > 1 ? static_cast<unsigned>(mod - 1) & 7 : 0;
  switch (final) {
    case 'A':
      return plain(KeyCode::Up, mods);
    case 'B':
      return plain(KeyCode::Down, mods);
    case 'C':
      return plain(KeyCode::Right, mods);
    case 'D':
      return plain(KeyCode::Left, mods);
    case 'H':
      return plain(KeyCode::Home, mods);
    case 'F':
      return plain(KeyCode::End, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return plain(function(final - 'P' + 1), mods);
    // Back-tab: the final byte itself means Shift, whatever the numbers say.
    case 'Z':
      return plain(KeyCode::Tab, kShift);
    case '~':
      switch (first) {
        case 1:
        case 7:
          return plain(KeyCode::Home, mods);
        case 2:
          return plain(KeyCode::Insert, mods);
        case 3:
          return plain(KeyCode::Delete, mods);
        case 4:
        case 8:
          return plain(KeyCode::End, mods);
        case 5:
          return plain(KeyCode::PageUp, mods);
        case 6:
          return plain(KeyCode::PageDown, mods);
        default:
          break;
      }
      // The numbering has gaps at 16 and 22, hence three offsets: 15 is F5, 17 is F6, 21 is F10
      // and 23 is F11.
      if (first >= 11 && first <= 15) return plain(function(first - 10), mods);
      if (first >= 17 && first <= 21) return plain(function(first - 11), mods);
      if (first == 23 || first == 24) return plain(function(first - 12), mods);
      break;
    default:
      break;
  }
  return {KeyCode::Escape, 0, ~0u};
}

// The key of "ESC O x": xterm's application keys, rxvt's Ctrl+arrows.
Key ss3_key(char c, int mod) {
  // ESC O a becomes 'A' with modifier number 5, which csi_key() turns into Ctrl+Up.
  if (c >= 'a' && c <= 'd') return csi_key(static_cast<char>(c - 'a' + 'A'), 1, 5);
  if (c == 'M') return plain(KeyCode::Enter);
  return csi_key(c, 1, mod);
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string key_name(const Key& key) {
  // Indexed by KeyCode's value, so the order must match the enum up to Delete.
  static const char* const kNames[] = {"",     "Enter", "Tab", "Backspace", "Escape",   "Up",     "Down",  "Right",
                                       "Left", "Home",  "End", "PageUp",    "PageDown", "Insert", "Delete"};
  std::string name;
  if (key.mods & kCtrl) name += "Ctrl+";
  if (key.mods & kAlt) name += "Alt+";
  if (key.mods & kShift) name += "Shift+";
  const int code = static_cast<int>(key.code);
  if (key.code >= KeyCode::F1) {
    name += "F" + std::to_string(code - static_cast<int>(KeyCode::F1) + 1);
  } else if (key.code != KeyCode::Char) {
    name += kNames[code];
  } else if (key.ch == U' ') {
    name += "Space";
  } else if (key.mods & kCtrl && key.ch < 0x80) {
    // Ctrl letters are held in lower case but named in upper: 'q' with kCtrl gives "Ctrl+Q".
    name += static_cast<char>(std::toupper(static_cast<int>(key.ch)));
  } else {
    append_utf8(name, key.ch);
  }
  return name;
}

namespace {

// One key from the front of p, an Escape there being its own key or the start of a CSI or SS3
// sequence, never an Alt prefix; returns the bytes it took, 0 when it needs more.
std::size_t decode_key(std::string_view p, bool final, std::vector<Key>& out) {
  const auto c = static_cast<unsigned char>(p[0]);
  if (c == 0x1B) {
    if (p.size() == 1) {
      if (!final) return 0;
      out.push_back(plain(KeyCode::Escape));
      return 1;
    }
    if (p[1] != '[' && p[1] != 'O') {
      out.push_back(plain(KeyCode::Escape));
      return 1;
    }
    // Parameters, then a final byte from 0x40 to 0x7E.
    std::size_t i = 2;
    if (p[1] == '[' && i < p.size() && p[i] == '[') {
      // The Linux console's F1 to F5: ESC [ [ A to E.
      if (i + 1 >= p.size()) return final ? (out.push_back({KeyCode::Char, U'[', kAlt}), 2) : 0;
      const char f = p[i + 1];
      if (f >= 'A' && f <= 'E') out.push_back(plain(function(f - 'A' + 1)));
      return i + 2;
    }
    int numbers[2] = {0, 0}, count = 0;
    for (; i < p.size(); ++i) {
      const char b = p[i];
      if (b >= '0' && b <= '9') {
        if (count < 2 && numbers[count] < 1000) numbers[count] = numbers[count] * 10 + (b - '0');
      } else if (b == ';') {
        ++count;
      } else if (b >= 0x40 && b <= 0x7E) {
        const Key key =
            p[1] == '[' ? csi_key(b, numbers[0] ? numbers[0] : 1, count >= 1 ? numbers[1] : 0) : ss3_key(b, numbers[0]);
        if (key.mods != ~0u) out.push_back(key);
        return i + 1;
      } else if (b < 0x20 || b > 0x3F) {
        break;  // not a sequence: the bytes are keys of their own
      }
    }
    if (i == p.size() && !final) return 0;
    out.push_back({KeyCode::Char, static_cast<char32_t>(p[1]), kAlt});
    return 2;
  }
  if (c < 0x80) {
    out.push_back(byte_key(c));
    return 1;
  }
  // UTF-8: a character of 2 to 4 bytes; a stray byte is taken as it is.
  const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (p.size() < length) return final ? (out.push_back({KeyCode::Char, c, 0}), 1) : 0;
  char32_t ch = length == 1 ? c : c & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return out.push_back({KeyCode::Char, c, 0}), 1;
    ch = (ch << 6) | (p[i] & 0x3F);
  }
  out.push_back({KeyCode::Char, ch, 0});
  return length;
}

// The bytes of a reply to the start's queries (DECRQSS "ESC P 1 $ r", XTGETTCAP "ESC P 1 + r")
// up to its ST, that came after the wait for them (a slow link); 0 while more must come, npos
// when the bytes are no such reply (Alt+P and what follows).
std::size_t late_reply(std::string_view p, bool final) {
  constexpr std::string_view kFirst = "01", kSecond = "$+";
  const std::size_t known = std::min<std::size_t>(p.size(), 5);
  for (std::size_t i = 2; i < known; ++i) {
    const char b = p[i];
    if ((i == 2 && kFirst.find(b) == kFirst.npos) || (i == 3 && kSecond.find(b) == kSecond.npos) ||
        (i == 4 && b != 'r'))
      return std::string_view::npos;
  }
  const std::size_t end = known < 5 ? std::string_view::npos : p.find("\x1b\\", 5);
  if (end != std::string_view::npos) return end + 2;
  if (final) return known < 5 ? std::string_view::npos : p.size();
  return 0;
}

// Whether a sequence cut short at the bound would still be taking parameter bytes.
bool parameter_byte(char b) { return b >= 0x20 && b <= 0x3F; }

}  // namespace

std::size_t InputDecoder::decode(std::string_view p, bool final, std::vector<Key>& out) {
  if (p[0] != '\x1b' || p.size() < 2 || p[1] == '[' || p[1] == 'O') return decode_key(p, final, out);
  if (p[1] == 'P')
    if (const std::size_t reply = late_reply(p, final); reply != std::string_view::npos) return reply;
  // Alt and a key: Escape before it, the key being a sequence at most (Escape Escape is Alt+Escape).
  std::vector<Key> inner;
  const std::size_t n = decode_key(p.substr(1), final, inner);
  if (n == 0) return 0;
  for (Key k : inner) {
    k.mods |= kAlt;
    out.push_back(k);
  }
  return n + 1;
}

std::vector<Key> InputDecoder::feed(const char* bytes, std::size_t n) {
  std::vector<Key> keys;
  std::size_t at = 0;
  // A sequence longer than any key is noise (a paste, a stuck key): it goes whole, up to its final byte.
  while (discarding_ && at < n) {
    const char b = bytes[at];
    if (parameter_byte(b)) {
      ++at;
    } else {
      discarding_ = false;
      at += b >= 0x40 && b <= 0x7E;  // its final byte; anything else begins a key
    }
  }
  pending_.append(bytes + at, n - at);
  std::size_t used = 0;
  while (used < pending_.size()) {
    const std::size_t taken = decode(std::string_view(pending_).substr(used), false, keys);
    if (taken == 0) break;
    used += taken;
  }
  pending_.erase(0, used);
  if (pending_.size() > kLongestSequence) {
    discarding_ = parameter_byte(pending_.back());
    pending_.clear();
  }
  return keys;
}

std::vector<Key> InputDecoder::idle() {
  std::vector<Key> keys;
  std::size_t used = 0;
  while (used < pending_.size()) used += decode(std::string_view(pending_).substr(used), true, keys);
  pending_.clear();
  discarding_ = false;
  return keys;
}

}  // namespace terminal
