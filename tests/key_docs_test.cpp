// SPDX-License-Identifier: GPL-3.0-or-later
// The docs' and man pages' lists of keys are the command table's: each list, between its markers,
// is the lines viewer::key_doc_lines makes, and a line that differs is named by file and number.
// With VARNOK_WRITE_KEY_DOCS=1 (scripts/key-docs) the test writes the lists in instead.
#include "viewer/key_docs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using viewer::DocFormat;
using viewer::Screen;

struct Doc {
  const char* file;  // from the source folder
  Screen screen;
  DocFormat format;
};

constexpr Doc kDocs[] = {
    {"docs/player.md", Screen::Window, DocFormat::Markdown},
    {"docs/page.md", Screen::Browser, DocFormat::Markdown},
    {"docs/terminal.md", Screen::Terminal, DocFormat::Markdown},
    {"packaging/varnok64k.6", Screen::Window, DocFormat::Man},
    {"packaging/varnok64k-term.6", Screen::Terminal, DocFormat::Man},
};

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The file with its list made afresh, through a temporary name.
void Write(const fs::path& path, const std::vector<std::string>& lines) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.flush()) << temporary;
  }
  fs::rename(temporary, path);
}

// Where a doc's list lies: the lines after its first marker and before its end; empty when the
// markers are not there (`why` says so).
struct List {
  std::size_t first = 0, last = 0;
  std::string why;
};
List Find(const Doc& doc, const std::vector<std::string>& lines) {
  const std::string begin = viewer::key_doc_begin(doc.screen, doc.format), end = viewer::key_doc_end(doc.format);
  List list;
  while (list.first < lines.size() && lines[list.first] != begin) ++list.first;
  if (list.first == lines.size()) return {0, 0, std::string(doc.file) + " has no line " + begin};
  list.last = ++list.first;
  while (list.last < lines.size() && lines[list.last] != end) ++list.last;
  if (list.last == lines.size()) return {0, 0, std::string(doc.file) + ": the list has no end (" + end + ")"};
  return list;
}

// The first line of the list that is not the table's, named by file and number; empty when none.
std::string Difference(const Doc& doc, const std::vector<std::string>& lines, const List& list) {
  const std::vector<std::string> made = viewer::key_doc_lines(doc.screen, doc.format);
  for (std::size_t i = 0; i < made.size() || list.first + i < list.last; ++i) {
    const std::size_t at = list.first + i;
    const std::string has = at < list.last ? lines[at] : "(the list's end)";
    const std::string want = i < made.size() ? made[i] : "(the list's end)";
    if (has != want)
      return std::string(doc.file) + ":" + std::to_string(at + 1) + ": is\n  " + has + "\nthe command table gives\n  " +
             want + "\n(scripts/key-docs writes the lists afresh)";
  }
  return "";
}

TEST(KeyDocs, EachListIsTheCommandTables) {
  const char* write = std::getenv("VARNOK_WRITE_KEY_DOCS");
  for (const Doc& doc : kDocs) {
    const fs::path path = fs::path(VARNOK_SOURCE_DIR) / doc.file;
    std::vector<std::string> lines = Lines(path);
    const List list = Find(doc, lines);
    ASSERT_TRUE(list.why.empty()) << list.why;
    if (write && std::string(write) == "1") {
      const std::vector<std::string> made = viewer::key_doc_lines(doc.screen, doc.format);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(list.first),
                  lines.begin() + static_cast<std::ptrdiff_t>(list.last));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(list.first), made.begin(), made.end());
      Write(path, lines);
      continue;
    }
    EXPECT_EQ(Difference(doc, lines, list), "");
  }
}

// As a key changed in the table would leave a doc: its line is named.
TEST(KeyDocs, ALineThatDiffersIsNamed) {
  const Doc& doc = kDocs[3];
  std::vector<std::string> lines = Lines(fs::path(VARNOK_SOURCE_DIR) / doc.file);
  const List list = Find(doc, lines);
  ASSERT_TRUE(list.why.empty()) << list.why;
  ASSERT_EQ(lines[list.first + 1].rfind(".B Space, K", 0), 0u);
  lines[list.first + 1] = ".B Space, P, Ctrl+Space, Pause";
  const std::string said = Difference(doc, lines, list);
  EXPECT_EQ(said.rfind(std::string(doc.file) + ":" + std::to_string(list.first + 2) + ": is\n  .B Space, P", 0), 0u)
      << said;
}

}  // namespace
