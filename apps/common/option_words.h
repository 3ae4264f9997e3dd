// SPDX-License-Identifier: GPL-3.0-or-later
// CLI11 reads the programs' options; what it refuses is said in their own words, one line each.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace common {

// Before any option is added: an option given twice and a word no option takes reach
// misused() instead of being refused in CLI11's words.
void keep_misuse(CLI::App& app);

// After a parse: the first option given twice (flags too; `repeatable` is exempt), or the
// first word no option takes; empty when there is none.
std::string misused(const CLI::App& app, const CLI::Option* repeatable);

// One of the shared refusals' formats (refusals.h) with its word.
std::string worded(const char* format, const std::string& word);

// A refusal of CLI11's in the tool's words: "--trace: needs FILE", "--fps: needs --video".
std::string reworded(const CLI::ParseError& error, const CLI::App& app);

}  // namespace common
