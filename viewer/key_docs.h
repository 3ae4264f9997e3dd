// SPDX-License-Identifier: GPL-3.0-or-later
// The docs' and man pages' lists of keys, made from the command table: a test holds each list in
// docs/ and packaging/ to these lines, and scripts/key-docs writes them in.
#pragma once

#include <string>
#include <vector>

#include "viewer/keys.h"

namespace viewer {

enum class DocFormat { Markdown, Man };

// The lines between a list's markers: a Markdown table, or a man page's tagged paragraphs.
std::vector<std::string> key_doc_lines(Screen screen, DocFormat format);

// The markers' lines: the list of that screen begins after the first, ends before the second.
std::string key_doc_begin(Screen screen, DocFormat format);
std::string key_doc_end(DocFormat format);

}  // namespace viewer
