// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for the name of every output, checked before the run: never empty, in a folder
// that exists, and "-" (standard output) only where the output can be a stream.
#pragma once

#include <string>

namespace capture {

enum class NameKind {
  kStream,  // a file, or "-" for standard output (--trace, --contact-sheet)
  kFile,    // a file, or a device or pipe named as such; "-" has no extension to read (--video)
  kFolder,  // a folder of files, which standard output cannot be (--dump, --png)
};

// Empty when the name itself can be written, else the whole refusal, starting with the option:
// an empty name, or "-" where no stream can go. Checked first, as the name decides which
// outputs there are.
std::string check_name(const char* option, const std::string& name, NameKind kind);

// Empty when the name's folder exists (and TMPDIR, for a video made there first), else the
// whole refusal, naming the folder. Checked once the outputs are known not to clash, as a
// clash says more.
std::string check_folder(const char* option, const std::string& name, NameKind kind);

// The name is a device, a pipe or a socket now (through a link too): written directly.
bool is_stream(const std::string& path);

// Empty when the folder exists (as a folder), else what is wrong with it, naming it.
std::string folder_problem(const std::string& folder);

}  // namespace capture
