// The whole show through the capture tool: its scenes in order, its end, its repeatability, and a
// golden of every frame's checksums. When the show changes on purpose, regenerate the golden with
// scripts/update-golden (this test run with VARNOK_UPDATE_GOLDEN=1) and commit it with the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::full_show;
using testing_support::golden_line;
using testing_support::TraceRecord;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "golden" / "full_show.txt";

std::vector<std::string> ReadGolden() {
  std::ifstream in(kGolden);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes the golden complete under a temporary name, then puts it in place.
void WriteGolden(const std::vector<TraceRecord>& trace) {
  const fs::path temporary = fs::path(kGolden).concat(".new");
  {
    std::ofstream out(temporary);
    for (const TraceRecord& r : trace) out << golden_line(r) << '\n';
    out.close();
    ASSERT_TRUE(out) << "cannot write " << temporary;
  }
  fs::rename(temporary, kGolden);
}

bool UpdateAsked() {
  const char* update = std::getenv("VARNOK_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

TEST(FullShow, EverySceneInOrderThenTheClosingLineAndTheSameTraceAgain) {
  const auto& show = full_show();
  ASSERT_EQ(show.status, 0);
  EXPECT_EQ(show.scene_order(), testing_support::show_order());

  const auto again = testing_support::run_capture({"--console"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, testing_support::kClosingLine);
  ASSERT_EQ(again.trace.size(), show.trace.size());
  for (std::size_t k = 0; k < show.trace.size(); ++k)
    ASSERT_EQ(again.trace[k], show.trace[k]) << "first difference between two runs";
}

TEST(FullShow, MatchesTheGoldenFrameForFrame) {
  const auto& trace = full_show().trace;
  if (UpdateAsked()) {
    ASSERT_EQ(full_show().status, 0) << full_show().err;
    WriteGolden(trace);
  }
  const std::vector<std::string> golden = ReadGolden();
  ASSERT_FALSE(golden.empty()) << "tests/golden/full_show.txt missing: run scripts/update-golden";
  for (std::size_t k = 0; k < std::min(golden.size(), trace.size()); ++k) {
    const std::string now = golden_line(trace[k]);
    if (now != golden[k]) {
      std::istringstream fields(golden[k]);
      std::string frame, golden_scene;
      fields >> frame >> golden_scene;
      FAIL() << "frame " << k << " of " << trace[k].scene << " (golden: " << golden_scene << ") differs\n  golden: "
             << golden[k] << "\n  now:    " << now << "\nIf the change is meant, run scripts/update-golden.";
    }
  }
  EXPECT_EQ(trace.size(), golden.size()) << "the show now has " << trace.size() << " frames, the golden "
                                          << golden.size() << "; the first "
                                          << std::min(golden.size(), trace.size()) << " agree";
}

}  // namespace
