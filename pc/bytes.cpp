// SPDX-License-Identifier: GPL-3.0-or-later
// Names read back from bytes, each kept once for the program's life.
#include "pc/bytes.h"

#include <list>
#include <string>

namespace pc {

void ByteReader::get_name(const char*& name) {
  std::vector<std::uint8_t> text;
  get_bytes(text);
  const std::string_view read(reinterpret_cast<const char*>(text.data()), text.size());
  // A list, so that a name handed out stays where it is; the show has a score of names at most.
  static std::list<std::string> names;
  for (const std::string& n : names)
    if (n == read) return void(name = n.c_str());
  name = names.emplace_back(read).c_str();
}

}  // namespace pc
