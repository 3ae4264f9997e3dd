// SPDX-License-Identifier: GPL-3.0-or-later
// Naming an option given twice or a word CLI11 did not take, in one line, as the player does.
#include "apps/common/option_words.h"

#include <cstdio>
#include <vector>

#include "apps/common/refusals.h"

namespace common {

std::string worded(const char* format, const std::string& word) {
  // The first pass only measures; the extra byte holds the terminator. "%s: given twice" with
  // "--fps" measures 18, so the buffer is 19.
  std::vector<char> line(std::snprintf(nullptr, 0, format, word.c_str()) + 1);
  std::snprintf(line.data(), line.size(), format, word.c_str());
  return line.data();
}

void keep_misuse(CLI::App& app) {
  app.allow_extras();
  // Options copy these defaults when they are added, so one added earlier would keep its own
  // policy.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::string misused(const CLI::App& app, const CLI::Option* repeatable) {
  for (const CLI::Option* option : app.get_options())
    if (option != repeatable && option->count() > 1) return worded(kGivenTwice, option->get_name());
  const std::vector<std::string> extra = app.remaining();
  if (extra.empty()) return "";
  const std::string& word = extra.front();
  // "--fsp=30" is named as "--fsp"; a lone "-" falls through to the unexpected argument.
  if (word.size() > 1 && word[0] == '-') return worded(kUnknownOption, word.substr(0, word.find('=')));
  return worded(kUnexpectedArgument, word);
}

std::string reworded(const CLI::ParseError& error, const CLI::App& app) {
  const std::string said = error.what();
  // The search stops at the first colon or space, whichever comes first, so "--fps requires
  // --video" yields "--fps".
  const std::string name = said.substr(0, said.find_first_of(": "));
  const CLI::Option* option = app.get_option_no_throw(name);
  if (!option) return said;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return name + ": needs " + option->get_type_name();
  // A type size of 0 marks a flag.
  if (dynamic_cast<const CLI::ConversionError*>(&error) && option->get_type_size() == 0)
    return name + ": takes no value";
  if (dynamic_cast<const CLI::RequiresError*>(&error)) {
    // The needed option is the message's last word, "--video" in that example.
    const std::string needed = said.substr(said.rfind(' ') + 1);
    return name + ": needs " + needed;
  }
  return said;
}

}  // namespace common
