// SPDX-License-Identifier: GPL-3.0-or-later
// The primary device attributes query, and its reply read for sixels.
#include "apps/varnok64k-term/sixel_query.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

namespace terminal {

// Splits what lies between ESC [ ? and the next c at the semicolons and compares whole items:
// 62;4;22 gives 62, 4 and 22, so true, while an item such as 64 does not count as 4.
bool reply_lists_sixels(const std::string& reply) {
  const std::size_t begin = reply.find("\x1b[?");
  if (begin == std::string::npos) return false;
  const std::size_t end = reply.find('c', begin);
  if (end == std::string::npos) return false;
  std::istringstream list(reply.substr(begin + 3, end - begin - 3));
  for (std::string n; std::getline(list, n, ';');)
    if (n == "4") return true;
  return false;
}

bool terminal_shows_sixels(int in_fd, int out_fd, int timeout_ms) {
  constexpr char kAsk[] = "\x1b[c";
  if (write(out_fd, kAsk, sizeof kAsk - 1) != sizeof kAsk - 1) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string reply;
  for (;;) {
    // Worked out anew on each pass, so a reply that trickles in cannot stretch the wait past
    // timeout_ms.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd p{in_fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) return false;
    char bytes[64];
    const ssize_t n = read(in_fd, bytes, sizeof bytes);
    if (n <= 0) return false;
    reply.append(bytes, static_cast<std::size_t>(n));
    const std::size_t begin = reply.find("\x1b[?");
    // The reply may come in pieces, so bytes gather until both its start and its c are in;
    // anything before ESC [ ? is skipped.
    if (begin != std::string::npos && reply.find('c', begin) != std::string::npos) return reply_lists_sixels(reply);
  }
}

}  // namespace terminal
