// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal player makes of the bytes terminals send: keys, and their replies to a query.
#include <gtest/gtest.h>

#include "apps/varnok64k-term/input_decoder.h"
#include "apps/varnok64k-term/terminal_query.h"

namespace {

using terminal::InputDecoder;
using terminal::Key;

// Feeds recorded terminal bytes to the input decoder and the sixel query parser, and compares the
// results with the expected keys or answer. names() turns decoded keys into readable text, so that
// a row of kSent can list its keys as strings. A decoder keeps unfinished sequences between feed()
// calls, which is why each way of feeding gets a fresh one.
std::vector<std::string> names(const std::vector<Key>& keys) {
  std::vector<std::string> out;
  for (const Key& k : keys) out.push_back(terminal::key_name(k));
  return out;
}

struct Sent {
  std::string bytes;
  std::vector<std::string> keys;
};

const Sent kSent[] = {
    {"\x1b[1;5D\x1b[1;5C", {"Ctrl+Left", "Ctrl+Right"}},  // xterm
    {"\x1bOd\x1bOc", {"Ctrl+Left", "Ctrl+Right"}},        // rxvt
    {"\x1b[5;5~\x1b[6;5~", {"Ctrl+PageUp", "Ctrl+PageDown"}},
    {"\x1b[1;5H\x1b[5~\x1b[6~", {"Ctrl+Home", "PageUp", "PageDown"}},
    {"\x1b[A\x1bOB\x1b[2~\x1b[3;2~", {"Up", "Down", "Insert", "Shift+Delete"}},
    {"\x1bOP\x1b[15~\x1b[24~\x1b[1;5P", {"F1", "F5", "F12", "Ctrl+F1"}},
    {"\x1b[[A\x1b[[E", {"F1", "F5"}},  // the Linux console
    {std::string("\0", 1) + " \x11\x13\x03", {"Ctrl+Space", "Space", "Ctrl+Q", "Ctrl+S", "Ctrl+C"}},
    {"q.,\r\t\x7f", {"q", ".", ",", "Enter", "Tab", "Backspace"}},
    {"\xc3\xa9\xe2\x82\xac", {"\xc3\xa9", "\xe2\x82\xac"}},  // UTF-8
    {"\x1bx\x1b\x1b[D", {"Alt+x", "Alt+Left"}},
    {"\x1b[?64;4c", {}},  // a reply to a query, no key
    // Replies to the colour queries that came late, no key; Alt+P is still a key.
    {"\x1bP1$r0;48:2::1:2:3m\x1b\\q\x1bP0+r524742\x1b\\", {"q"}},
    {"\x1bPx\x1bP1x", {"Alt+P", "x", "Alt+P", "1", "x"}},
};

TEST(TerminalKeys, SequencesAsOneReadAndByteByByte) {
  for (const Sent& s : kSent) {
    InputDecoder whole;
    EXPECT_EQ(names(whole.feed(s.bytes.data(), s.bytes.size())), s.keys) << testing::PrintToString(s.bytes);
    EXPECT_FALSE(whole.waiting());
    InputDecoder split;
    std::vector<Key> keys;
    // A read may end anywhere inside a sequence, so single bytes must add up to the same keys as
    // one read.
    for (char c : s.bytes)
      for (const Key& k : split.feed(&c, 1)) keys.push_back(k);
    EXPECT_EQ(names(keys), s.keys) << testing::PrintToString(s.bytes);
  }
}

// An escape byte may be the key itself or the start of a sequence. feed() holds it back, and
// idle() settles the matter when no more bytes come.
TEST(TerminalKeys, EscapeAloneWaitsUntilNothingFollows) {
  InputDecoder d;
  EXPECT_TRUE(d.feed("\x1b", 1).empty());
  EXPECT_TRUE(d.waiting());
  EXPECT_EQ(names(d.idle()), std::vector<std::string>{"Escape"});
  // An unfinished sequence is the keys it holds.
  EXPECT_TRUE(d.feed("\x1b[1;5", 5).empty());
  EXPECT_EQ(names(d.idle()), (std::vector<std::string>{"Alt+[", "1", ";", "5"}));
}

// Floods no key makes: runs of Escape (a paste, a stuck key over a slow link) and sequences that
// never end. Fed as a terminal gives them, a read at a time: the decoder holds a bounded number of
// bytes at every step, so its work is linear in its input, and the key after the flood is whole.
TEST(TerminalKeys, FloodsAreBoundedAndTheNextKeyComesThrough) {
  std::string unfinished_csi = "\x1b[";
  while (unfinished_csi.size() < 3'000'000) unfinished_csi += "1;";
  const struct {
    const char* name;
    std::string bytes;
    std::size_t keys;  // the keys the flood itself gives
  } floods[] = {
      {"200,000 Escapes", std::string(200'000, '\x1b'), 100'000},  // each pair is Alt+Escape
      {"3 MB of an unfinished CSI", unfinished_csi, 0},
      {"an unfinished Alt+CSI", "\x1b" + unfinished_csi, 0},
      {"a long CSI that ends", unfinished_csi.substr(0, 1000) + "A", 0},
      {"a long CSI cut by a key", unfinished_csi.substr(0, 1000) + "\x1b[24~", 1},
  };
  for (const auto& flood : floods) {
    SCOPED_TRACE(flood.name);
    InputDecoder d;
    std::size_t keys = 0, most_held = 0;
    for (std::size_t at = 0; at < flood.bytes.size(); at += 256) {
      keys += d.feed(flood.bytes.data() + at, std::min<std::size_t>(256, flood.bytes.size() - at)).size();
      most_held = std::max(most_held, d.held());
    }
    EXPECT_LE(most_held, InputDecoder::kLongestSequence);
    // Once the line has been quiet, the next key is itself.
    keys += d.idle().size();
    EXPECT_EQ(keys, flood.keys);
    EXPECT_EQ(names(d.feed("q", 1)), std::vector<std::string>{"q"});
  }
}

}  // namespace

// Replies to the start's queries, told apart from the keys typed meanwhile, which are kept.
TEST(TerminalReplies, WhatTheTerminalSaysAndTheKeysAroundIt) {
  const struct {
    const char* name;
    std::string bytes;
    bool answered, sixels, true_colour;
    std::string typed;
  } replies[] = {
      {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;22c", true, true, false, ""},
      {"sixels listed last", "\x1b[?62;4c", true, true, false, ""},
      {"a VT100", "\x1b[?1;2c", true, false, false, ""},
      {"no 4 but 44", "\x1b[?64;1;9;15;21;22;28;44c", true, false, false, ""},
      {"unfinished", "\x1b[?62;4", false, false, false, "\x1b[?62;4"},
      {"xterm's SGR report", "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?64;4c", true, true, true, ""},
      {"semicolons", "\x1bP1$r48;2;1;2;3m\x1b\\\x1b[?62c", true, false, true, ""},
      {"made 256 colours", "\x1bP1$r48;5;16m\x1b\\\x1b[?62c", true, false, false, ""},
      {"RGB capability", "\x1bP0$r\x1b\\\x1bP1+r524742\x1b\\\x1b[?62c", true, false, true, ""},
      {"Tc capability", "\x1bP1+r5463=\x1b\\\x1b[?62c", true, false, true, ""},
      {"unknown capabilities", "\x1bP0+r524742\x1b\\\x1bP0+r5463\x1b\\\x1b[?62c", true, false, false, ""},
      {"keys before and after", "\x03q\x1b[?62;4c\x1b[A.", true, true, false, "\x03q\x1b[A."},
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.name);
    const terminal::Replies got = terminal::read_replies(r.bytes);
    EXPECT_EQ(got.answered, r.answered);
    EXPECT_EQ(got.sixels, r.sixels);
    EXPECT_EQ(got.true_colour, r.true_colour);
    EXPECT_EQ(got.typed, r.typed);
  }
}
