// SPDX-License-Identifier: GPL-3.0-or-later
// What the show does as a whole: its scenes in order and their lengths.
#include "tests/support/show_facts.h"

#include <gtest/gtest.h>

namespace testing_support {

const SceneLength& scene_length(const std::string& scene) {
  for (const SceneLength& row : kSceneLengths)
    if (row.scene == scene) return row;
  ADD_FAILURE() << "the show has no scene " << scene;
  static const SceneLength none{"", 0, 0, 0};
  return none;
}

std::size_t scene_start(const std::string& scene) {
  std::size_t start = 0;
  for (const SceneLength& row : kSceneLengths) {
    if (row.scene == scene) return start;
    start += row.full;
  }
  ADD_FAILURE() << "the show has no scene " << scene;
  return 0;
}

std::vector<std::string> show_order() {
  std::vector<std::string> order;
  for (const SceneLength& row : kSceneLengths) order.push_back(row.scene);
  return order;
}

}  // namespace testing_support
