// SPDX-License-Identifier: GPL-3.0-or-later
// docs/install.md's dependency table against what scripts/install-deps installs.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"
#include "tests/support/install_doc.h"

namespace {

using testing_support::install_doc_row;
using testing_support::run_program;

// The packages scripts/install-deps names for a group ("" for the build alone).
std::set<std::string> install_deps_list(const std::string& group) {
  std::vector<std::string> args = {std::string(VARNOK_SOURCE_DIR) + "/scripts/install-deps", "--list"};
  if (!group.empty()) args.push_back(group);
  const auto listed = run_program("/usr/bin/env", args);
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::set<std::string> names;
  std::istringstream lines(listed.out);
  for (std::string name; std::getline(lines, name);) names.insert(name);
  return names;
}

std::set<std::string> joined(std::initializer_list<std::set<std::string>> sets) {
  std::set<std::string> all;
  for (const auto& set : sets) all.insert(set.begin(), set.end());
  return all;
}

TEST(InstallDocs, DependencyTableIsWhatInstallDepsInstalls) {
  const auto building = install_doc_row("building"), page = install_doc_row("the page"),
             package = install_doc_row("the package"), tests = install_doc_row("tests and measurements"),
             arm64 = install_doc_row("the 64-bit ARM test");
  EXPECT_EQ(install_deps_list(""), building);
  EXPECT_EQ(install_deps_list("--package"), joined({building, package}));
  EXPECT_EQ(install_deps_list("--reproducible"),
            joined({building, package, install_doc_row("the reproducibility check")}));
  // The page alone needs the page's group and, of the build's, cmake and make (build-essential's).
  EXPECT_EQ(install_deps_list("--web"), joined({page, {"cmake", "make"}}));
  EXPECT_EQ(install_deps_list("--test"), joined({building, page, package, tests, arm64}));
}

}  // namespace
