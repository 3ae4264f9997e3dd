// SPDX-License-Identifier: GPL-3.0-or-later
// The one reading of every number an option takes: plain decimal digits, nothing else (no
// sign, space, base prefix or exponent), so that every option agrees on what a number is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace capture {

// A whole number from min to max.
std::optional<std::uint64_t> parse_whole(std::string_view text, std::uint64_t min, std::uint64_t max);

// Digits with an optional fraction ("12", "12.5"), from 0 to max exactly: the bound is held on
// the digits as written, so that no fraction above it rounds down onto it.
std::optional<double> parse_decimal(std::string_view text, std::uint64_t max);

}  // namespace capture
