// SPDX-License-Identifier: GPL-3.0-or-later
// A program in a pseudo-terminal of the test's own: every byte it writes is seen, input is
// typed when the test says, and the terminal is read as slowly as the test likes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class PtyProgram {
 public:
  // Starts path with args in a pty of cols x rows; env replaces the environment (PATH and HOME kept).
  PtyProgram(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& env,
             int cols = 100, int rows = 30);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Reads what is there for at most `for_time`, at most `most` bytes; appended to output().
  std::size_t read_for(std::chrono::milliseconds for_time, std::size_t most = ~std::size_t{0});
  // Reads until the output passes the check, at most `timeout`.
  bool read_until(const std::function<bool(const std::string&)>& check,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void type(const std::string& bytes) const;
  // Whether the program has ended; nothing is read.
  bool ended();
  // Reads on until the program ends, at most `timeout`; its wait status as the shell gives it
  // (128 + signal), -1 if it did not end in time.
  int finish(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool closed_ = false;
  std::string output_;
};

}  // namespace testing_support
