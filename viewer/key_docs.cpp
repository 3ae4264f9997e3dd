// SPDX-License-Identifier: GPL-3.0-or-later
// The command table as a Markdown table and as man page paragraphs.
#include "viewer/key_docs.h"

#include <cctype>

#include "viewer/key_words.h"

namespace viewer {

namespace {

const char* screen_name(Screen screen) {
  switch (screen) {
    case Screen::Window:
      return "window";
    case Screen::Browser:
      return "browser";
    case Screen::Terminal:
      return "terminal";
  }
  return "";
}

// The search goes on after the text put in, so a replacement that holds `from` itself (a backslash
// becoming "\e") is not replaced again. `from` must not be empty: an empty one is found at every
// position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Text as roff reads it: backslashes and hyphens escaped, the ellipsis as three dots (every
// device has them).
std::string roff(std::string text) {
  // Backslashes go first, because the next step adds some of its own: in the other order "-" would
  // become "\-" and then "\e-".
  text = replaced(text, "\\", "\\e");
  text = replaced(text, "-", "\\-");
  return replaced(text, "\u2026", "...");
}

// Empty for a row with neither property; with both it gives "while playing, repeats when held".
std::string when(const KeyRow& row) {
  std::string out;
  if (row.applies == Applies::Playing) out += "while playing";
  if (row.repeats) out += out.empty() ? "repeats when held" : ", repeats when held";
  return out;
}

}  // namespace

std::vector<std::string> key_doc_lines(Screen screen, DocFormat format) {
  std::vector<std::string> out;
  if (format == DocFormat::Markdown) {
    out.push_back("| keys | command | notes |");
    out.push_back("|---|---|---|");
  }
  for (const KeyRow& row : key_table()) {
    const char* keys = keys_of(row, screen);
    // A row whose keys are empty has no key on this screen and gets no entry.
    if (!*keys) continue;
    if (format == DocFormat::Markdown) {
      // A bar in a cell would end it.
      out.push_back("| " + replaced(shown_keys(keys), "|", "\\|") + " | " + words_of(row.command).description + " | " +
                    when(row) + " |");
      continue;
    }
    out.push_back(".TP");
    out.push_back(".B " + roff(shown_keys(keys)));
    const std::string note = when(row);
    std::string text = roff(words_of(row.command).description);
    // Needs a description that is not empty. A first character that is no letter, as in "0 % …",
    // stays as it is; the cast keeps toupper defined for bytes above 127.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    out.push_back(text + (note.empty() ? "." : "; " + note + "."));
  }
  return out;
}

std::string key_doc_begin(Screen screen, DocFormat format) {
  const std::string text = std::string("keys: ") + screen_name(screen) +
                           " (made from viewer/keys.cpp by scripts/key-docs; a test holds it to the table)";
  return format == DocFormat::Markdown ? "<!-- " + text + " -->" : ".\\\" " + text;
}

// Names no screen, so one format's lists all end with the same line; a list's end is the first
// such line after its beginning.
std::string key_doc_end(DocFormat format) {
  return format == DocFormat::Markdown ? "<!-- end of keys -->" : ".\\\" end of keys";
}

}  // namespace viewer
