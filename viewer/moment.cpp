// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a moment: a scene name, a frame number or a time, within the show's limits.
#include "viewer/moment.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "pc/machine.h"

namespace viewer {

namespace {

constexpr std::uint64_t kLimitSeconds = 100 * 3600;
// Digits enough for any number below the limits: no arithmetic on them can overflow.
constexpr std::size_t kFrameDigits = 9;
constexpr std::size_t kTimeDigits = 7;

bool digits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A whole number of at most `most` digits.
std::optional<std::uint64_t> whole(std::string_view s, std::size_t most = kTimeDigits) {
  if (!digits(s) || s.size() > most) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : s) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  return n;
}

// Seconds as "N", "N.F" or ".F": the whole part and the fraction's value, below 1.
struct Seconds {
  std::uint64_t whole = 0;
  double fraction = 0;
};
std::optional<Seconds> seconds(std::string_view s) {
  const std::size_t dot = s.find('.');
  const std::string_view head = s.substr(0, dot);
  Seconds out;
  if (dot == std::string_view::npos || !head.empty()) {
    const auto n = whole(head);
    if (!n) return std::nullopt;
    out.whole = *n;
  }
  if (dot != std::string_view::npos) {
    const std::string_view tail = s.substr(dot + 1);
    if (!digits(tail) || tail.size() > 9) return std::nullopt;
    // Both exact in a double, so the quotient is the decimal fraction correctly rounded.
    double power = 1;
    for (std::size_t i = 0; i < tail.size(); ++i) power *= 10;
    out.fraction = static_cast<double>(*whole(tail, 9)) / power;
  }
  return out;
}

std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t colon; (colon = s.find(':')) != std::string_view::npos; s.remove_prefix(colon + 1))
    out.push_back(s.substr(0, colon));
  out.push_back(s);
  return out;
}

// The frame on screen at that moment: frame N shows from retrace N + 1 on.
Moment at(Seconds s) {
  const auto ticks = static_cast<pc::Ticks>((static_cast<double>(s.whole) + s.fraction) * pc::kTicksPerSecond);
  return {ticks < 2 * pc::kTicksPerRetrace ? 0 : ticks / pc::kTicksPerRetrace - 1, ""};
}

}  // namespace

std::optional<Moment> parse_moment(std::string_view text) {
  if (digits(text)) {
    const auto frame = whole(text, kFrameDigits);
    if (!frame) return std::nullopt;
    return Moment{*frame, ""};
  }
  if (!text.empty() &&
      std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    return Moment{0, std::string(text)};
  std::optional<Seconds> total;
  if (text.size() > 1 && text.back() == 's' && text.find(':') == std::string_view::npos) {
    total = seconds(text.substr(0, text.size() - 1));
  } else {
    const std::vector<std::string_view> parts = fields(text);
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    total = seconds(parts.back());
    std::uint64_t minutes = 0;
    for (std::size_t i = 0; total && i + 1 < parts.size(); ++i) {
      const auto n = whole(parts[i]);
      // Below 60: the minutes of H:MM:SS, the seconds of every colon form.
      if (!n || (i == 1 && *n >= 60)) return std::nullopt;
      minutes = minutes * 60 + *n;
    }
    if (!total || total->whole >= 60 || parts.back().find('.') == 0) return std::nullopt;
    total->whole += minutes * 60;
  }
  if (!total || total->whole >= kLimitSeconds) return std::nullopt;
  return at(*total);
}

}  // namespace viewer
