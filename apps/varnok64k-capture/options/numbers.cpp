// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers and decimals read from digits only, within the bounds each option gives.
#include "apps/varnok64k-capture/options/numbers.h"

#include <algorithm>
#include <charconv>

namespace capture {

namespace {

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::uint64_t> parse_whole(std::string_view text, std::uint64_t min, std::uint64_t max) {
  std::uint64_t value = 0;
  if (!digits(text)) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

std::optional<double> parse_decimal(std::string_view text, std::uint64_t max) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!digits(whole) || (point != std::string_view::npos && !digits(fraction))) return std::nullopt;
  // The bound is held on the digits, before a double could round them onto it.
  const auto n = parse_whole(whole, 0, max);
  if (!n || (*n == max && fraction.find_first_not_of('0') != std::string_view::npos)) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace capture
