// SPDX-License-Identifier: GPL-3.0-or-later
// A child program fed on its standard input through a pipe, started with an argument
// vector (never a shell). Its standard error is kept so that a failure can be told in one line.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace capture {

class PipedProcess {
 public:
  // Throws std::runtime_error when the program cannot be started (message names it).
  explicit PipedProcess(const std::vector<std::string>& argv);
  // Kills a child that is still running and waits for it.
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // False when the child no longer reads (it failed): see finish().
  bool write(const void* data, std::size_t size);
  // Ends the child at once, releasing a write blocked on it; finish() still reaps it.
  void kill();
  // Closes the pipe and waits. Empty when the child exited with status 0, else what went
  // wrong: the last line it wrote to its standard error, or how it ended.
  std::string finish();

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::FILE* log_ = nullptr;
};

}  // namespace capture
