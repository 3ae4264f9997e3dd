// SPDX-License-Identifier: GPL-3.0-or-later
// Programs started as a user starts them, and a virtual X screen to show the player on.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pixels.h"

namespace testing_support {

std::string read_file(const std::filesystem::path& p);
// Where PATH finds a program; empty when it does not.
std::string path_of(const std::string& program);
bool on_path(const std::string& program);

// A program with its own environment, its output going to files in a folder. SIGINT and SIGTERM
// act on it as in a terminal, whatever the test runner ignores.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::filesystem::path& dir);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int sig) const;
  // Sends `sig` to the thread of that name alone; false when it has none.
  bool signal_thread(const std::string& name, int sig) const;
  // The exit status (-signal when a signal ended it), or nothing while it still runs after the timeout.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  std::string out() const { return read_file(out_); }
  std::string err() const { return read_file(err_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path out_, err_;
};

// This process's environment without a display. The sanitizers' leak check is off: the system's
// display libraries (D-Bus, the GL driver SDL probes) leave blocks behind that are none of ours.
std::vector<std::string> environment_without_display();

// A screenshot of the whole X screen.
struct Screenshot {
  int width = 0, height = 0;
  std::string bytes;  // RGB, row-major
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
            static_cast<unsigned char>(bytes[i + 2])};
  }
};

// Xvfb on a free display, for one test suite.
class VirtualScreen {
 public:
  // The tools a window test needs that are not installed ("Xvfb", "xdotool"); empty when none.
  static std::string missing_tools();
  // Leaves display() empty when Xvfb is missing or does not start.
  void start(const std::filesystem::path& dir, const std::string& size = "1280x1024");
  void stop();
  const std::string& display() const { return display_; }
  std::string log() const { return read_file(dir_ / "xvfb.log"); }
  std::vector<std::string> environment() const;
  // Runs /usr/bin/PROGRAM on the screen; its standard output, empty when it fails.
  std::string tool(const std::vector<std::string>& argv, const std::filesystem::path& dir) const;
  // The whole screen now; empty when it cannot be read.
  Screenshot screenshot(const std::filesystem::path& dir) const;
  // SIGSTOP or SIGCONT to the X server: a display that stops answering, then answers again.
  void freeze(bool frozen) const;
  // The player's window once it is mapped; empty if none shows within 30 s or the player ends.
  std::string wait_for_window(Process& player, const std::filesystem::path& dir) const;

 private:
  pid_t xvfb_ = -1;
  std::string display_;
  std::filesystem::path dir_;
};

}  // namespace testing_support
