// SPDX-License-Identifier: GPL-3.0-or-later
// The command table through each host's own decoder: an SDL key (its key-down and the text it
// types), the bytes a terminal sends and a browser's KeyboardEvent.key each give the table's
// command, and no key outside the table reaches the show unless the PC's keys are asked for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-web/browser_keys.h"
#include "viewer/key_words.h"
#include "viewer/keys.h"
#ifdef VARNOK_WINDOW_KEYS
#include "apps/varnok64k/keyboard.h"
#endif
#ifdef VARNOK_TERM_PLAYER
#include "apps/varnok64k-term/input_decoder.h"
#endif

namespace viewer {
// GoogleTest finds this through the argument's namespace, so it has to stand in viewer beside
// KeyAction. A failed comparison then names the command instead of showing raw bytes.
void PrintTo(const KeyAction& a, std::ostream* os);
void PrintTo(const KeyAction& a, std::ostream* os) {
  *os << "use " << static_cast<int>(a.use) << " command " << words_of(a.command).name << " digit " << a.digit;
}
}  // namespace viewer

namespace {

using viewer::Command;
using viewer::KeyAction;
using viewer::KeyUse;

// Plain types and numbers let the table compile without SDL, whose keyboard header comes in only
// with VARNOK_WINDOW_KEYS.
struct SdlKey {
  int sym;           // SDL_Keycode
  unsigned mod;      // KMOD_*
  const char* text;  // the text input event that follows; null: none
};

// There is no field for Shift: the browser's key value already carries it, as "L" against "l" or
// "?" for a shifted slash.
struct BrowserKey {
  const char* key;
  bool ctrl = false, alt = false;
};

constexpr unsigned kCtrl = 0x0040, kAlt = 0x0100, kShift = 0x0001;  // KMOD_LCTRL, KMOD_LALT, KMOD_LSHIFT

// One key on the three screens; a command none of them: the screen has no such key.
struct Case {
  const char* key;
  SdlKey sdl;
  // Null leaves the row out of the terminal test, as for Esc.
  const char* bytes;
  BrowserKey browser;
  std::optional<Command> window, terminal, page;
  // Compared as part of the action: the rows for 0, 5 and 9 expect their own digit with Percent,
  // the others 0.
  int digit = 0;
};

std::vector<Case> Cases() {
  using C = Command;
  // The terminal bytes mix the forms terminals use: Left is ESC [ D but Right ESC O C, and
  // Ctrl+Left is ESC [ 1;5D but Ctrl+Right ESC O c. Ctrl+Q is the letter's code cut to five bits:
  // 0x51 & 0x1f = 0x11. SDL codes of keys without a character are the scancode with bit 0x40000000
  // set, so F12 is 0x45 | 0x40000000.
  return {
      {"Space", {' ', 0, " "}, " ", {" "}, C::Pause, C::Pause, C::Pause},
      {"K", {'k', 0, "k"}, "k", {"k"}, C::Pause, C::Pause, C::Pause},
      {"Left", {0x40000050, 0, nullptr}, "\x1b[D", {"ArrowLeft"}, C::ShortBack, C::ShortBack, C::ShortBack},
      {"Right", {0x4000004F, 0, nullptr}, "\x1bOC", {"ArrowRight"}, C::ShortOn, C::ShortOn, C::ShortOn},
      {"J", {'j', 0, "j"}, "j", {"j"}, C::Back, C::Back, C::Back},
      {"L", {'l', 0, "l"}, "l", {"l"}, C::On, C::On, C::On},
      {"Ctrl+Left", {0x40000050, kCtrl, nullptr}, "\x1b[1;5D", {"ArrowLeft", true}, C::Back, C::Back, C::Back},
      {"Ctrl+Right", {0x4000004F, kCtrl, nullptr}, "\x1bOc", {"ArrowRight", true}, C::On, C::On, C::On},
      {",", {',', 0, ","}, ",", {","}, C::StepBack, C::StepBack, C::StepBack},
      {".", {'.', 0, "."}, ".", {"."}, C::StepOn, C::StepOn, C::StepOn},
      {"PageUp", {0x4000004B, 0, nullptr}, "\x1b[5~", {"PageUp"}, C::PreviousScene, C::PreviousScene, C::PreviousScene},
      {"PageDown", {0x4000004E, 0, nullptr}, "\x1b[6~", {"PageDown"}, C::NextScene, C::NextScene, C::NextScene},
      {"Ctrl+Up",
       {0x40000052, kCtrl, nullptr},
       "\x1b[1;5A",
       {"ArrowUp", true},
       C::PreviousScene,
       C::PreviousScene,
       C::PreviousScene},
      {"Ctrl+Down",
       {0x40000051, kCtrl, nullptr},
       "\x1b[1;5B",
       {"ArrowDown", true},
       C::NextScene,
       C::NextScene,
       C::NextScene},
      {"Home", {0x4000004A, 0, nullptr}, "\x1b[H", {"Home"}, C::Restart, C::Restart, C::Restart},
      {"End", {0x4000004D, 0, nullptr}, "\x1b[4~", {"End"}, C::End, C::End, C::End},
      {"0", {'0', 0, "0"}, "0", {"0"}, C::Percent, C::Percent, C::Percent, 0},
      {"5", {'5', 0, "5"}, "5", {"5"}, C::Percent, C::Percent, C::Percent, 5},
      {"9", {'9', 0, "9"}, "9", {"9"}, C::Percent, C::Percent, C::Percent, 9},
      {"[", {'[', 0, "["}, "[", {"["}, C::Slower, C::Slower, C::Slower},
      {"]", {']', 0, "]"}, "]", {"]"}, C::Faster, C::Faster, C::Faster},
      {"Backspace", {'\b', 0, nullptr}, "\x7f", {"Backspace"}, C::NormalSpeed, C::NormalSpeed, C::NormalSpeed},
      {"A", {'a', 0, "a"}, "a", {"a"}, C::Loop, C::Loop, C::Loop},
      {"Shift+L", {'l', kShift, "L"}, "L", {"L"}, C::LoopShow, C::LoopShow, C::LoopShow},
      {"G", {'g', 0, "g"}, "g", {"g"}, C::GentleFlashes, C::GentleFlashes, C::GentleFlashes},
      {"F", {'f', 0, "f"}, "f", {"f"}, C::Fullscreen, std::nullopt, C::Fullscreen},
      {"F11", {0x40000044, 0, nullptr}, "\x1b[23~", {"F11"}, C::Fullscreen, std::nullopt, C::Fullscreen},
      {"Alt+Enter",
       {'\r', kAlt, nullptr},
       "\x1b\r",
       {"Enter", false, true},
       C::Fullscreen,
       std::nullopt,
       C::Fullscreen},
      {"Esc", {'\x1b', 0, nullptr}, nullptr, {"Escape"}, C::LeaveFullscreen, std::nullopt, std::nullopt},
      {"S", {'s', 0, "s"}, "s", {"s"}, C::Screenshot, C::Screenshot, C::Screenshot},
      {"F12", {0x45 | 0x40000000, 0, nullptr}, "\x1b[24~", {"F12"}, C::Screenshot, C::Screenshot, std::nullopt},
      {"F2", {0x3B | 0x40000000, 0, nullptr}, "\x1bOQ", {"F2"}, C::Screenshot, C::Screenshot, C::Screenshot},
      {"?", {'/', kShift, "?"}, "?", {"?"}, C::Help, C::Help, C::Help},
      {"F1", {0x3A | 0x40000000, 0, nullptr}, "\x1bOP", {"F1"}, C::Help, C::Help, C::Help},
      {"Q", {'q', 0, "q"}, "q", {"q"}, C::Quit, C::Quit, std::nullopt},
      {"Ctrl+Q", {'q', kCtrl, nullptr}, "\x11", {"q", true}, C::Quit, C::Quit, std::nullopt},
      {"Enter", {'\r', 0, nullptr}, "\r", {"Enter"}, C::ShowKey, C::ShowKey, C::ShowKey},
      // Outside the table: nothing, or the show's with the PC's keys.
      {"X", {'x', 0, "x"}, "x", {"x"}, std::nullopt, std::nullopt, std::nullopt},
      {"Up", {0x40000052, 0, nullptr}, "\x1b[A", {"ArrowUp"}, std::nullopt, std::nullopt, std::nullopt},
      {"Insert", {0x40000049, 0, nullptr}, "\x1b[2~", {"Insert"}, std::nullopt, std::nullopt, std::nullopt},
      {"é", {0xE9, 0, "\xc3\xa9"}, "\xc3\xa9", {"\xc3\xa9"}, std::nullopt, std::nullopt, std::nullopt},
  };
}

// What the table says a key does when it has no command: a word, or the show's with the PC's keys.
KeyAction Expected(const std::optional<Command>& command, int digit, bool pc_keys) {
  // A command wins whatever pc_keys says, so asking for the PC's keys must not take any key from
  // the table. Only a key without a command changes, from a hint to the show's.
  if (command) return {KeyUse::Command, *command, digit};
  return {pc_keys ? KeyUse::Show : KeyUse::Hint};
}

TEST(KeyDecoders, BrowserKeysGiveTheirCommands) {
  // Each row runs with the PC's keys off and on, since the setting must alter the rows without a
  // command and leave the rest as they are.
  for (const bool pc_keys : {false, true})
    for (const Case& c : Cases()) {
      const KeyAction got = page::browser_key(c.browser.key, {c.browser.ctrl, c.browser.alt}, false, false, pc_keys);
      // Escape leaves the browser's fullscreen, F12 opens its tools, Ctrl+Q quits it; the named
      // keys the table leaves (Up, Insert) are the browser's too.
      const std::string key = c.key;
      // For these five the default action is wanted under both settings, not the hint or the
      // show's key that Expected would give. X and é also lack a command but do follow Expected.
      const bool browsers = key == "Esc" || key == "F12" || key == "Ctrl+Q" || key == "Up" || key == "Insert";
      const KeyAction want = browsers ? KeyAction{} : Expected(c.page, c.digit, pc_keys);
      EXPECT_EQ(got, want) << c.key << " pc keys " << pc_keys;
    }
  // K alone is Pause, yet with the Meta flag set it gives the default action, even with the PC's
  // keys on.
  EXPECT_EQ(page::browser_key("k", {}, true, false, true), KeyAction{}) << "Meta+K is the system's";
  // A modifier pressed by itself must not count as a key for the show, even though the PC's keys
  // are on.
  EXPECT_EQ(page::browser_key("Shift", {}, false, false, true), KeyAction{});
}

#ifdef VARNOK_TERM_PLAYER
TEST(KeyDecoders, TerminalBytesGiveTheirCommands) {
  for (const bool pc_keys : {false, true})
    for (const Case& c : Cases()) {
      // Esc has no bytes in the table, and the length below cannot be taken of a null pointer.
      if (!c.bytes) continue;
      // A new decoder for each row, so nothing of one sequence can carry into the next.
      terminal::InputDecoder decoder;
      const std::vector<terminal::Key> keys = decoder.feed(c.bytes, std::string(c.bytes).size());
      // A whole sequence must come out as one key: the six bytes of Ctrl+Left are not an Escape
      // followed by text, and the two bytes of é are one character. The check is fatal because
      // keys[0] is read next.
      ASSERT_EQ(keys.size(), 1u) << c.key;
      terminal::Key bare = keys[0];
      // The name is taken from the key without its modifiers, and Ctrl and Alt go in separately as
      // flags. Ctrl+Left is thus looked up as Left with Ctrl set, the way the browser test passes
      // its keys.
      bare.mods = 0;
      const KeyAction got = viewer::key_action(
          viewer::Screen::Terminal, terminal::key_name(bare),
          {(keys[0].mods & terminal::kCtrl) != 0, (keys[0].mods & terminal::kAlt) != 0}, false, pc_keys);
      EXPECT_EQ(got, Expected(c.terminal, c.digit, pc_keys)) << c.key << " pc keys " << pc_keys;
    }
}
#endif

#ifdef VARNOK_WINDOW_KEYS
// The actions of a key-down and the text input event it brings.
std::vector<KeyAction> Typed(player::Keyboard& keyboard, const SdlKey& k, bool held) {
  // Builds the events SDL would send for one press, the key-down first and then its text, and
  // gathers what the keyboard answers to each. Actions for the host are left out, so a key acted
  // on at both events shows up as two entries and fails against a list of one.
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = k.sym;
  down.key.keysym.mod = static_cast<Uint16>(k.mod);
  // SDL marks the key-downs repeated by a held key with a nonzero repeat.
  down.key.repeat = held;
  std::vector<KeyAction> out;
  if (const KeyAction a = keyboard.action(down); a.use != KeyUse::Host) out.push_back(a);
  // Arrows, function keys and Ctrl or Alt combinations bring no text, so for them the key-down
  // alone has to give the action.
  if (k.text) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", k.text);
    if (const KeyAction a = keyboard.action(text); a.use != KeyUse::Host) out.push_back(a);
  }
  return out;
}

TEST(KeyDecoders, WindowKeysGiveTheirCommandsOnce) {
  for (const bool pc_keys : {false, true}) {
    // One keyboard takes all the rows in turn, as in a real run, so whatever it keeps from one key
    // must not change the answer to the next.
    player::Keyboard keyboard(pc_keys);
    for (const Case& c : Cases())
      EXPECT_EQ(Typed(keyboard, c.sdl, false), std::vector<KeyAction>{Expected(c.window, c.digit, pc_keys)})
          << c.key << " pc keys " << pc_keys;
    // Ctrl alone, and Shift, reach nothing.
    EXPECT_TRUE(Typed(keyboard, {SDLK_LCTRL, kCtrl, nullptr}, false).empty());
    // Empty means that the keyboard left the event to the host. That differs from a key outside
    // the table, such as X, which gives one action: the hint or the show's key.
    EXPECT_TRUE(Typed(keyboard, {SDLK_LSHIFT, kShift, nullptr}, false).empty());
  }
  player::Keyboard keyboard(false);
  // A held Space must not switch the pause on and off with each repeat. It still gives one action,
  // None, so the list is not empty as it is for a lone Ctrl.
  EXPECT_EQ(Typed(keyboard, {' ', 0, " "}, true), std::vector<KeyAction>{{KeyUse::None}}) << "held Space";
  // Stepping does repeat: each repeated key-down with its text gives one more StepOn, so holding
  // the key walks on frame by frame.
  EXPECT_EQ(Typed(keyboard, {'.', 0, "."}, true), (std::vector<KeyAction>{{KeyUse::Command, Command::StepOn}}));
}
#endif

}  // namespace
