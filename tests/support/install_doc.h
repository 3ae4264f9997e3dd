// SPDX-License-Identifier: GPL-3.0-or-later
// What docs/install.md lists, read from its tables.
#pragma once

#include <set>
#include <string>

namespace testing_support {

// The `names` in the row of a Markdown table of docs/install.md whose first cell is `first`.
std::set<std::string> install_doc_row(const std::string& first);

}  // namespace testing_support
