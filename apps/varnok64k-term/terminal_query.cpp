// SPDX-License-Identifier: GPL-3.0-or-later
// The queries a terminal is sent at the start, and its replies told apart from typed keys.
#include "apps/varnok64k-term/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace terminal {

namespace {

// A background colour of 24 bits, then DECRQSS for the SGR in force; XTGETTCAP for RGB and Tc.
constexpr char kAskColour[] =
    "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"
    "\x1bP+q524742\x1b\\\x1bP+q5463\x1b\\";
// The primary device attributes: answered by every terminal, after what was asked before.
constexpr char kAskAttributes[] = "\x1b[c";
// What is read while waiting, at most: the rest stays unread for the player.
constexpr std::size_t kMostRead = 64 * 1024;

std::vector<std::string> split(const std::string& s, const char* separators) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (std::string_view(separators).find(c) != std::string_view::npos) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Whether "ESC [ ? 62 ; 4 ; 22 c"'s list holds 4.
bool lists_sixels(const std::string& list) {
  for (const std::string& n : split(list, ";"))
    if (n == "4") return true;
  return false;
}

// A DECRQSS reply "1$r0;48:2::1:2:3m" (or with ';', or a colour space number) holds the colour set.
bool reports_colour(const std::string& body) {
  if (body.rfind("1$r", 0) != 0) return false;
  const std::vector<std::string> t = split(body.substr(3), ":;m");
  for (std::size_t i = 0; i + 4 < t.size(); ++i) {
    if (t[i] != "48" || t[i + 1] != "2") continue;
    for (std::size_t from : {i + 2, i + 3})
      if (from + 2 < t.size() && t[from] == "1" && t[from + 1] == "2" && t[from + 2] == "3") return true;
  }
  return false;
}

// An XTGETTCAP reply "1+r524742" or "1+r5463=..." names RGB or Tc as there.
bool has_capability(const std::string& body) {
  return body.rfind("1+r524742", 0) == 0 || body.rfind("1+r5463", 0) == 0;
}

}  // namespace

Replies read_replies(const std::string& bytes) {
  Replies r;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.compare(i, 2, "\x1bP") == 0) {
      // A device control string, up to its ST.
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string::npos) break;
      const std::string body = bytes.substr(i + 2, end - i - 2);
      r.true_colour = r.true_colour || reports_colour(body) || has_capability(body);
      i = end + 2;
    } else if (bytes.compare(i, 3, "\x1b[?") == 0) {
      std::size_t end = i + 3;
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
      if (end == bytes.size()) break;
      if (bytes[end] == 'c') {
        r.answered = true;
        r.sixels = lists_sixels(bytes.substr(i + 3, end - i - 3));
        i = end + 1;
      } else {
        r.typed += bytes[i++];
      }
    } else {
      r.typed += bytes[i++];
    }
  }
  // A reply cut off by the time: kept as bytes, for the decoder to make what it can of them.
  r.typed += bytes.substr(i);
  return r;
}

Replies ask_terminal(int in_fd, int out_fd, int timeout_ms, bool colour) {
  std::string ask = colour ? kAskColour : "";
  ask += kAskAttributes;
  if (write(out_fd, ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) return {};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string bytes;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd p{in_fd, POLLIN, 0};
    if (left <= 0 || bytes.size() >= kMostRead || poll(&p, 1, static_cast<int>(left)) != 1) break;
    char chunk[256];
    const ssize_t n = read(in_fd, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (std::string_view(chunk, static_cast<std::size_t>(n)).find('c') != std::string_view::npos &&
        read_replies(bytes).answered)
      break;
  }
  return read_replies(bytes);
}

}  // namespace terminal
