// The whole show through the capture tool: its scenes in order, its end, its repeatability, and a
// golden of every frame's checksums. When the show changes on purpose, regenerate the golden with
// scripts/update-golden and commit it with the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

using testing_support::full_show;
using testing_support::TraceRecord;

// "frame scene screen palette", the golden's line.
std::string GoldenLine(const TraceRecord& r) {
  return std::to_string(r.frame) + " " + r.scene + " " + r.screen + " " + r.palette;
}

std::string FullLine(const TraceRecord& r) {
  return GoldenLine(r) + " " + std::to_string(r.ms) + " " + std::to_string(r.mode) + " " +
         std::to_string(r.cursor_col) + "," + std::to_string(r.cursor_row);
}

std::vector<std::string> ReadGolden() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "golden" / "full_show.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FullShow, EverySceneInOrderThenTheClosingLineAndTheSameTraceAgain) {
  const std::vector<std::string> order = {
      "Presentacion", "LogoAscii",    "LaCona",       "ZoomVarnok",   "PixelTunnel", "Diamante",
      "Fallo",        "RotaSinus",    "Respects",     "FractalRPal",  "FractalRazed", "FractalTirel",
      "PlasmaDuVo",   "Fin",          "Apagado",      "main"};
  const auto& show = full_show();
  ASSERT_EQ(show.status, 0);
  std::vector<std::string> seen;
  for (const TraceRecord& r : show.trace)
    if (seen.empty() || seen.back() != r.scene) seen.push_back(r.scene);
  EXPECT_EQ(seen, order);

  const auto again = testing_support::run_capture({"--console"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "■ Varnok 64K - by Brumaris\n  Thanks for watching! ╕\n");
  ASSERT_EQ(again.trace.size(), show.trace.size());
  for (std::size_t k = 0; k < show.trace.size(); ++k)
    ASSERT_EQ(FullLine(again.trace[k]), FullLine(show.trace[k])) << "first difference between two runs";
}

TEST(FullShow, MatchesTheGoldenFrameForFrame) {
  const std::vector<std::string> golden = ReadGolden();
  ASSERT_FALSE(golden.empty()) << "tests/golden/full_show.txt missing: run scripts/update-golden";
  const auto& trace = full_show().trace;
  for (std::size_t k = 0; k < std::min(golden.size(), trace.size()); ++k) {
    const std::string now = GoldenLine(trace[k]);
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
