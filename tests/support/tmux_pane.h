// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal for a test: a tmux pane of a given size on a server of the test's own, read back
// cell by cell with its colours.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// One cell as the pane shows it; colours are -1 for the terminal's default.
struct PaneCell {
  std::string glyph = " ";
  std::array<int, 3> fg{-1, -1, -1}, bg{-1, -1, -1};
  bool blink = false;
};

class TmuxPane {
 public:
  // Starts `command` (through sh) in a pane of cols x rows; `env` is added to its environment.
  TmuxPane(int cols, int rows, const std::string& command, const std::vector<std::string>& env = {});
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }
  // The pane's text, one line a row, trailing blanks trimmed.
  std::string text() const;
  // The pane's cells, row by row.
  std::vector<std::vector<PaneCell>> cells() const;
  // A pane variable ("cursor_flag", "alternate_on", "pane_pid" ...).
  std::string variable(const std::string& name) const;
  void send_keys(const std::vector<std::string>& keys) const;
  // The bytes of a file typed into the pane as they are (as a paste, with no bracketing).
  void paste(const std::string& file) const;
  // From now on, all the pane's program writes is added to the file.
  void log_output(const std::string& file) const;
  // Waits until the pane's text passes the check, at most `timeout`; false when it never did.
  bool wait_for(const std::function<bool(const std::string&)>& check,
                std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Waits until the pane's text holds `what`, at most `timeout`; false when it never did.
  bool wait_for_text(const std::string& what, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

 private:
  std::string tmux(const std::vector<std::string>& args) const;

  std::string socket_;
  bool started_ = false;
};

}  // namespace testing_support
