// SPDX-License-Identifier: GPL-3.0-or-later
// tmux driven through its command line, and its capture-pane output read back as cells.
#include "tests/support/tmux_pane.h"

#include <unistd.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace testing_support {

namespace {

// Applies the SGR parameters of one sequence to a cell's style.
void apply_sgr(const std::string& params, PaneCell& style) {
  std::vector<int> p;
  std::istringstream in(params);
  // An empty parameter counts as 0, so "1;;5" reads as 1, 0, 5. A sequence with no parameters gets
  // a single 0 below and resets the style.
  for (std::string n; std::getline(in, n, ';');) p.push_back(n.empty() ? 0 : std::stoi(n));
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      style = PaneCell{};
    } else if (v == 5) {
      style.blink = true;
    } else if (v == 25) {
      style.blink = false;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? style.fg : style.bg) = {p[i + 2], p[i + 3], p[i + 4]};
      // Steps over the 2 and the three components, and the loop's own increment over the 38 or 48.
      // Without this, the 5 in "38;2;0;5;0" would be read as blink.
      i += 4;
    } else if (v == 39) {
      style.fg = {-1, -1, -1};
    } else if (v == 49) {
      style.bg = {-1, -1, -1};
    }
  }
}

}  // namespace

TmuxPane::TmuxPane(int cols, int rows, const std::string& command, const std::vector<std::string>& env) {
  static std::atomic<int> count{0};
  // The process id and the counter give each pane a socket, and so a tmux server, of its own. That
  // lets the destructor's kill-server leave other panes running.
  socket_ = "varnok-test-" + std::to_string(getpid()) + "-" + std::to_string(count++);
  // With /dev/null as its configuration, tmux ignores the user's own settings, which could change
  // what the tests see.
  std::vector<std::string> args = {"-f", "/dev/null",          "new-session", "-d",
                                   "-x", std::to_string(cols), "-y",          std::to_string(rows)};
  for (const std::string& e : env) args.insert(args.end(), {"-e", e});
  args.push_back(command);
  tmux(args);
  // The status bar would take a row of the pane's.
  tmux({"set-option", "-g", "status", "off"});
  tmux({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  // A command that fails leaves nothing on standard output, so an empty pane_pid tells that no
  // session is there.
  started_ = !variable("pane_pid").empty();
}

TmuxPane::~TmuxPane() { tmux({"kill-server"}); }

std::string TmuxPane::tmux(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"-L", socket_};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(path_of("tmux"), all).out;
}

std::string TmuxPane::text() const {
  std::string t = tmux({"capture-pane", "-p"});
  return t;
}

std::vector<std::vector<PaneCell>> TmuxPane::cells() const {
  // -e keeps the colour sequences and -N the trailing blanks, so styled blanks at the end of a row
  // become cells too.
  const std::string out = tmux({"capture-pane", "-p", "-e", "-N"});
  std::vector<std::vector<PaneCell>> rows(1);
  // Lives outside the loop because a style holds until a later sequence changes it, even across a
  // line end.
  PaneCell style;
  for (std::size_t i = 0; i < out.size();) {
    const char c = out[i];
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
      // Only sequences ending in m touch the style; others are skipped whole. One cut off by the
      // end of the output leaves end at the size, which stops the loop.
      if (end < out.size() && out[end] == 'm') apply_sgr(out.substr(i + 2, end - i - 2), style);
      i = end + 1;
    } else {
      const auto b = static_cast<unsigned char>(c);
      // The lead byte of a UTF-8 character tells its length: "■" starts with E2 and takes three
      // bytes, kept together as one cell's glyph.
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      PaneCell cell = style;
      cell.glyph = out.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  // The newline after the last row has opened one row too many.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::string TmuxPane::variable(const std::string& name) const {
  std::string v = tmux({"display-message", "-p", "#{" + name + "}"});
  while (!v.empty() && v.back() == '\n') v.pop_back();
  return v;
}

void TmuxPane::send_keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxPane::paste(const std::string& file) const {
  tmux({"load-buffer", "-b", "pasted", file});
  // -r pastes line feeds as they are, where tmux would otherwise send carriage returns, and -d
  // deletes the buffer afterwards.
  tmux({"paste-buffer", "-r", "-d", "-b", "pasted"});
}

// With -o, a pipe is opened only if the pane has none; a second call closes the first pipe and
// ends the logging.
void TmuxPane::log_output(const std::string& file) const { tmux({"pipe-pane", "-o", "cat >> '" + file + "'"}); }

bool TmuxPane::wait_for(const std::function<bool(const std::string&)>& check, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a zero timeout gets one look at the screen.
    if (check(text())) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool TmuxPane::wait_for_text(const std::string& what, std::chrono::milliseconds timeout) const {
  return wait_for([&what](const std::string& t) { return t.find(what) != std::string::npos; }, timeout);
}

}  // namespace testing_support
