// SPDX-License-Identifier: GPL-3.0-or-later
// What docs/install.md lists, read from its tables.
#include "tests/support/install_doc.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/x_screen.h"

namespace testing_support {

std::set<std::string> install_doc_row(const std::string& first) {
  const std::string doc = read_file(std::filesystem::path(VARNOK_SOURCE_DIR) / "docs/install.md");
  // The leading newline and the closing bar tie the match to a whole first cell, padded by one
  // space on each side, so a longer name with the same beginning does not match.
  const std::size_t at = doc.find("\n| " + first + " |");
  std::set<std::string> names;
  if (at == std::string::npos) {
    ADD_FAILURE() << "install.md has no row " << first;
    return names;
  }
  const std::string row = doc.substr(at + 1, doc.find('\n', at + 1) - at - 1);
  for (std::size_t open = row.find('`'); open != std::string::npos; open = row.find('`', open + 1)) {
    const std::size_t close = row.find('`', open + 1);
    names.insert(row.substr(open + 1, close - open - 1));
    // Resuming from the closing backtick makes the next search find an opening one; otherwise the
    // text between two names would be taken as a name.
    open = close;
  }
  return names;
}

}  // namespace testing_support
