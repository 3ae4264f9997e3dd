// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "pc/machine.h"

namespace player {

namespace {

const char kUsage[] =
    "usage: varnok64k [OPTION]...\n"
    "Plays the Varnok 64K intro in a window, then leaves its closing line in the terminal.\n"
    "\n"
    "  --fullscreen        start in fullscreen\n"
    "  --refresh native    in fullscreen, a mode of 70 Hz (or a multiple) where the screen has one\n"
    "  --refresh desktop   in fullscreen, the desktop's own mode (the default)\n"
    "  --scale N           a window of N x 320x240 (1 to 16); default: the largest that fits\n"
    "  --start WHERE       start at a scene (its name, in any case), a frame (0 to 999999999) or\n"
    "                      a time (83.5s, 1:23.5, 1:02:03; minutes and hours up to 9999, seconds\n"
    "                      up to 359999)\n"
    "  --screenshots DIR   where F12 saves pictures (default: the current directory)\n"
    "  --help, --version\n"
    "each option once; numbers are decimal digits only, no sign, space or exponent, and only a\n"
    "  time's seconds take a fraction\n"
    "\n"
    "keys: Pause pause and resume (Space resumes too); while paused . or Right one frame on,\n"
    "  , or Left one frame back; Ctrl+Left / Ctrl+Right 10 s back / on; Ctrl+PgUp / Ctrl+PgDn\n"
    "  previous / next scene; Ctrl+Home or Ctrl+R restart; Ctrl+Q quit; F11 or Alt+Enter\n"
    "  fullscreen; F12 screenshot. Any other key is the show's: it rushes to its end.\n"
    "\n"
    "exit status: 0 the show ended or was closed; 1 the show could not allocate its buffers;\n"
    "  2 a bad option or no display; 3 the closing line could not be written;\n"
    "  4 the connection to the display was lost\n";

bool digits(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

// A decimal number without sign, spaces or exponent, at most `max`.
bool number(const char* s, double max, double& out) {
  const char* dot = std::strchr(s, '.');
  if (dot ? (dot == s || !digits(dot + 1) || std::strchr(dot + 1, '.')) : !digits(s)) return false;
  for (const char* p = s; p != dot && *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  out = std::strtod(s, nullptr);
  return out <= max;
}

bool error(const char* format, const char* what) {
  std::fputs("varnok64k: ", stderr);
  std::fprintf(stderr, format, what);
  std::fputs("\n", stderr);
  return false;
}

}  // namespace

bool parse_start(const std::string& text, StartPoint& out) {
  const char* s = text.c_str();
  if (digits(s)) {
    if (text.size() > 9) return false;
    out = {std::strtoull(s, nullptr, 10), ""};
    return true;
  }
  // Times: "S.s" with an "s" after it, or "M:S.s", or "H:M:S.s".
  double seconds = 0;
  std::string rest = text;
  if (text.find(':') != std::string::npos) {
    // H:M:S at most: more parts would multiply past any time a clock can hold.
    if (std::count(text.begin(), text.end(), ':') > 2) return false;
    for (std::size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1)) {
      double part;
      if (colon == 0 || !digits(rest.substr(0, colon).c_str()) || !number(rest.substr(0, colon).c_str(), 9999, part))
        return false;
      seconds = (seconds + part) * 60;
    }
  } else if (text.size() > 1 && text.back() == 's' &&
             (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) {
    rest.pop_back();
  } else {
    for (char c : text)
      if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    out = {0, text};
    return !text.empty();
  }
  double part;
  if (!number(rest.c_str(), 359999, part)) return false;
  seconds += part;
  // The frame on screen at that moment: frame N shows from retrace N + 1 on.
  const auto ticks = static_cast<pc::Ticks>(seconds * pc::kTicksPerSecond);
  out = {ticks < 2 * pc::kTicksPerRetrace ? 0 : ticks / pc::kTicksPerRetrace - 1, ""};
  return true;
}

Parsed parse(int argc, char** argv, Options& options) {
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Each option once: a second one would silently undo the first.
    if (arg[0] == '-' && std::find(given.begin(), given.end(), arg) != given.end())
      return error("%s: given twice", arg), Parsed::Error;
    given.push_back(arg);
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto takes_value = [&] {
      if (value) return ++i, true;
      return error("%s needs a value (see --help)", arg);
    };
    if (!std::strcmp(arg, "--help")) {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? Parsed::Done : Parsed::Error;
    } else if (!std::strcmp(arg, "--version")) {
      std::puts("varnok64k " VARNOK_VERSION);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? Parsed::Done : Parsed::Error;
    } else if (!std::strcmp(arg, "--fullscreen")) {
      options.fullscreen = true;
    } else if (!std::strcmp(arg, "--refresh")) {
      if (!takes_value()) return Parsed::Error;
      if (std::strcmp(value, "native") && std::strcmp(value, "desktop"))
        return error("--refresh takes native or desktop, not '%s'", value), Parsed::Error;
      options.native_refresh = !std::strcmp(value, "native");
    } else if (!std::strcmp(arg, "--scale")) {
      if (!takes_value()) return Parsed::Error;
      double n;
      if (!digits(value) || !number(value, 16, n) || n < 1)
        return error("--scale takes a whole number from 1 to 16, not '%s'", value), Parsed::Error;
      options.scale = static_cast<int>(n);
    } else if (!std::strcmp(arg, "--start")) {
      if (!takes_value()) return Parsed::Error;
      if (!parse_start(value, options.start))
        return error("--start takes a scene's name, a frame number or a time like 1:23.5 or 83.5s, not '%s'", value),
               Parsed::Error;
    } else if (!std::strcmp(arg, "--screenshots")) {
      if (!takes_value()) return Parsed::Error;
      struct stat st;
      if (stat(value, &st) != 0 || !S_ISDIR(st.st_mode))
        return error("--screenshots: '%s' is not a folder", value), Parsed::Error;
      options.screenshots = value;
    } else {
      if (arg[0] == '-' && arg[1]) return error("unknown option %s; see --help", arg), Parsed::Error;
      return error("unexpected argument '%s'; see --help", arg), Parsed::Error;
    }
  }
  return Parsed::Run;
}

}  // namespace player
