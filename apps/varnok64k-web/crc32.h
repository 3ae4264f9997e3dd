// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 as zlib computes it. The web build has no zlib (emscripten's port cannot be fetched
// offline), and its trace must give the same checksums as the native one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace web {

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size);

}  // namespace web
