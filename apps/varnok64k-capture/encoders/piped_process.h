// SPDX-License-Identifier: GPL-3.0-or-later
// A child program fed on its standard input through a pipe, started with an argument vector
// (never a shell) in a process group of its own, so that ending it ends whatever it started, and
// killed by the system when the tool dies, however it dies.
// Its standard error is kept so that a failure can be told in one line; its standard output is
// kept too when asked for. No wait on it outlasts a stop signal or its timeout.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace capture {

// A program that could not be started; error is the errno that said why.
struct CannotStart : std::runtime_error {
  CannotStart(const std::string& what, int why) : std::runtime_error(what), error(why) {}
  int error;
};

class PipedProcess {
 public:
  // timeout: how long a write may find the child reading nothing, and how long finish() waits
  // for it to end. Throws CannotStart when the program cannot be started (message names it).
  PipedProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, bool keep_output = false);
  // Kills a child that is still running and waits for it.
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // Empty once every byte is written, else why not: the child no longer reads (it failed: see
  // finish()), read nothing for the timeout, or a stop signal came.
  std::string write(const void* data, std::size_t size);
  // Ends the child and its group at once, releasing a write blocked on it; finish() still reaps it.
  void kill();
  // Closes the pipe and waits. Empty when the child exited with status 0, else what went
  // wrong: the last line it wrote to its standard error, or how it ended. A stop signal kills it.
  std::string finish();
  // What it wrote on its standard output, when kept; read after finish().
  std::string output() const;

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::chrono::milliseconds timeout_;
  std::FILE* log_ = nullptr;
  std::FILE* output_ = nullptr;
};

// What a program that could not be started lacks, for the user: descriptors or memory that ran
// out, else missing (what to install).
std::string start_failure_hint(const CannotStart& e, const std::string& missing);

}  // namespace capture
