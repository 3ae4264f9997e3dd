// SPDX-License-Identifier: GPL-3.0-or-later
// The players' hints name the other programs as the user can run them: by name where the PATH
// finds them, else by their path (a build folder's programs are on no PATH).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

namespace fs = std::filesystem;

TEST(Hints, NameTheCaptureToolByItsPathUnlessThePathFindsIt) {
  const std::string apps = fs::path(VARNOK_CAPTURE).parent_path().string();
  struct Player {
    const char* name;
    std::string path;
    std::vector<std::string> environment;  // what makes it refuse and name the capture tool
  };
  std::vector<Player> players = {
      {"varnok64k", VARNOK_PLAYER, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}}};
#ifdef VARNOK_TERM_PLAYER
  players.push_back({"varnok64k-term", VARNOK_TERM_PLAYER, {}});
#endif
  for (const Player& player : players)
    for (const std::string& path : {std::string("/usr/bin:/bin"), apps + ":/usr/bin:/bin"}) {
      std::vector<std::string> args = player.environment;
      args.push_back("PATH=" + path);
      // What the display libraries keep when they find no display is theirs, not the hint's.
      args.push_back("LSAN_OPTIONS=detect_leaks=0");
      args.push_back(player.path);
      // Standard output is a pipe here: the hint is the capture tool's.
      const auto refused = testing_support::run_program("/usr/bin/env", args);
      EXPECT_EQ(refused.status, 2) << player.name << refused.err;
      const bool found = path.rfind(apps, 0) == 0;
      const std::string named = found ? "; varnok64k-capture render" : "; " + std::string(VARNOK_CAPTURE) + " render";
      EXPECT_NE(refused.err.find(named), std::string::npos)
          << player.name << " with PATH=" << path << ": " << refused.err;
    }
}

}  // namespace
