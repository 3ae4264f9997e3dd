// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, writing and checking the full-show golden.
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

// Only these four fields are compared, so a change in ms, mode or cursor alone does not show. The
// scene name must hold no blank, since expect_golden splits the line at blanks to read it back.
std::string golden_line(const TraceRecord& r) {
  return std::to_string(r.frame) + " " + r.scene + " " + r.screen + " " + r.palette;
}

std::vector<std::string> read_golden() {
  std::ifstream in(VARNOK_GOLDEN);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void write_golden(const std::vector<TraceRecord>& trace) {
  // The temporary name sits beside the golden, so the rename stays within one folder.
  const fs::path golden = VARNOK_GOLDEN, temporary = fs::path(VARNOK_GOLDEN).concat(".new");
  {
    std::ofstream out(temporary);
    for (const TraceRecord& r : trace) out << golden_line(r) << '\n';
    // Closing flushes what is still buffered, so a late write error is seen by the check below.
    // That check returns on failure, before the rename, and the old golden stays as it was.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << temporary;
  }
  fs::rename(temporary, golden);
}

void expect_golden(const std::vector<TraceRecord>& trace) {
  const std::vector<std::string> golden = read_golden();
  // Without this stop an empty golden would skip the loop and report nothing but a difference in
  // counts.
  ASSERT_FALSE(golden.empty()) << "tests/golden/full_show.txt missing: run scripts/update-golden";
  for (std::size_t k = 0; k < std::min(golden.size(), trace.size()); ++k) {
    const std::string now = golden_line(trace[k]);
    if (now != golden[k]) {
      std::istringstream fields(golden[k]);
      std::string frame, golden_scene;
      fields >> frame >> golden_scene;
      // FAIL returns from the function, so one early change does not print a message for each
      // later frame.
      FAIL() << "frame " << k << " of " << trace[k].scene << " (golden: " << golden_scene
             << ") differs\n  golden: " << golden[k] << "\n  now:    " << now
             << "\nIf the change is meant, run scripts/update-golden.";
    }
  }
  // Reached only when the shared lines agree, so a difference here means frames added or lost at
  // the end.
  EXPECT_EQ(trace.size(), golden.size()) << "the show now has " << trace.size() << " frames, the golden "
                                         << golden.size() << "; the first " << std::min(golden.size(), trace.size())
                                         << " agree";
}

}  // namespace testing_support
