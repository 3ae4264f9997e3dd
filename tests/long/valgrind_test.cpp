// SPDX-License-Identifier: GPL-3.0-or-later
// The capture tool under valgrind's memcheck: no invalid access, no uninitialised value that
// steers the show, no leak. Skipped where valgrind is missing and in the sanitizer build, whose
// own checks cover the same ground and cannot run under valgrind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

const char kValgrind[] = "/usr/bin/valgrind";

struct Run {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.name; }

class Memcheck : public ::testing::TestWithParam<Run> {};

TEST_P(Memcheck, NoErrorsNoLeaks) {
#ifdef VARNOK_SANITIZED
  GTEST_SKIP() << "sanitizer build";
#endif
  if (access(kValgrind, X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
  std::vector<std::string> args = {
      "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite,indirect",
      VARNOK_CAPTURE,        "--trace",           "/dev/null"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const auto result = testing_support::run_program(kValgrind, args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << result.err;
}

// The loading screen; a key at once, which rushes through every scene's set-up, the fake crash and
// the switch-off; and the whole show, every frame loop included.
INSTANTIATE_TEST_SUITE_P(Runs, Memcheck,
                         ::testing::Values(Run{"UntilFrame300", {"--until-frame", "300"}},
                                           Run{"KeyAtFrame0", {"--key-at-frame", "0", "--console"}},
                                           Run{"WholeShow", {"--console"}}),
                         [](const ::testing::TestParamInfo<Run>& run) { return std::string(run.param.name); });

}  // namespace
