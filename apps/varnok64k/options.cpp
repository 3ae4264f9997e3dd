// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the player's command line, and the usage text and exit statuses it prints.
#include "apps/varnok64k/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/common/licence_lines.h"
#include "apps/common/refusals.h"
#include "viewer/key_words.h"
#include "viewer/keys.h"

namespace player {

namespace {

// The limits in this text are typed by hand, so they must change with the checks below: 1 to 16 is
// scale_number's range, 999999999 the nine-digit limit of --key-at-frame. It ends at "keys:"
// because parse prints the viewer's key table straight after it.
const char kUsage[] =
    "usage: varnok64k [OPTION]...\n"
    "Plays the Varnok 64K intro in a window until quit, then leaves its closing line in the terminal.\n"
    "\n"
    "  --fullscreen        start in fullscreen\n"
    "  --refresh native    in fullscreen, a mode of 70 Hz (or a multiple) where the screen has one\n"
    "  --refresh desktop   in fullscreen, the desktop's own mode (the default)\n"
    "  --gentle-flashes    at most three flashes a second reach the window (F12 saves the show's frame)\n"
    "  --scale N           a window of N x 320x240 (1 to 16); default: the largest that fits\n"
    "  --start WHERE       start at a scene (its name, in any case), a frame (0 to 999999999) or\n"
    "                      a time below 100 hours: M:SS or H:MM:SS (minutes and seconds below 60,\n"
    "                      tenths allowed: 1:23.5), or seconds followed by s (83.5s, .5s)\n"
    "  --key-at-frame N    the show's key (Enter) from frame N on (0 to 999999999), as the capture tool's\n"
    "  --paused            start paused (at --start's moment when given)\n"
    "  --loop              play the whole show again and again (Shift+L)\n"
    "  --quit-at-end       end when the show does; by default its closing screen stays until quit\n"
    "  --pc-keys           every key the table below does not use is the show's, as on the PC\n"
    "  --screenshots DIR   where F12 saves pictures (default: the current directory)\n"
    "  --help, --version\n"
    "each option once; numbers are decimal digits only, no sign, space or exponent, and only a\n"
    "  time's seconds take a fraction\n"
    "\n"
    "keys:\n";

// Printed after the key table, hence the blank line first. The numbers are written out, not taken
// from the constants main returns, so a changed status must be changed here too.
const char kStatuses[] =
    "\n"
    "exit status: 0 the show ended or was closed (a window's close, Ctrl+Q, SIGINT, SIGTERM or SIGHUP);\n"
    "  1 the show could not allocate its buffers; 2 a bad option or no display;\n"
    "  3 the closing line (or this help) could not be written;\n"
    "  4 the connection to the display was lost\n";

// True for one or more decimal digits and nothing else: "12" passes, while "", "-1", "+1" and
// "1e3" do not.
bool digits(const char* s) {
  if (!*s) return false;
  // The cast matters: isdigit is undefined for a negative char, which a byte of UTF-8 can be.
  for (; *s; ++s)
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

// A whole number from 1 to 16.
bool scale_number(const char* s, int& out) {
  // Two characters at most, so atoi cannot overflow; "08" reads as 8, and "016" is refused for its
  // length.
  if (!digits(s) || std::strlen(s) > 2) return false;
  // out is written before the range is checked: "17" leaves 17 there and returns false, so a
  // caller must not use it after a refusal.
  out = std::atoi(s);
  return out >= 1 && out <= 16;
}

// format must take exactly one string, which is what. The result is always false, so that
// takes_value can return it; parse drops it with a comma and returns Parsed::Error.
bool error(const char* format, const char* what) {
  std::fputs("varnok64k: ", stderr);
  std::fprintf(stderr, format, what);
  std::fputs("\n", stderr);
  return false;
}

// Done when standard output took what was printed; else says why not.
Parsed written(const char* what) {
  // Output may sit in stdio's buffer until the flush, so a full disk can first show here; ferror
  // also catches a write that failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Parsed::Done;
  std::fprintf(stderr, "varnok64k: cannot write %s: %s\n", what, std::strerror(errno));
  return Parsed::WriteFailed;
}

}  // namespace

// Arguments are read left to right and options is filled on the way, so it is complete only when
// the result is Run. The first error, --help or --version ends the reading: "--help --scale 99"
// prints the help, "--scale 99 --help" is an error.
Parsed parse(int argc, char** argv, Options& options) {
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Each option once: a second one would silently undo the first.
    if (arg[0] == '-' && std::find(given.begin(), given.end(), arg) != given.end())
      return error(common::kGivenTwice, arg), Parsed::Error;
    // Values never get here, since takes_value steps over them.
    given.push_back(arg);
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Moves i, captured by reference, onto the value so that the loop does not read it as an
    // option. Whatever comes next is taken, even a word that starts with a dash.
    auto takes_value = [&] {
      if (value) return ++i, true;
      return error("%s needs a value (see --help)", arg);
    };
    if (!std::strcmp(arg, "--help")) {
      std::fputs(kUsage, stdout);
      for (const std::string& line : viewer::help_lines(viewer::Screen::Window)) std::printf("  %s\n", line.c_str());
      std::fputs(kStatuses, stdout);
      return written("the help");
    } else if (!std::strcmp(arg, "--version")) {
      std::printf("varnok64k " VARNOK_VERSION "\n%s\n", common::kLicenceLines);
      return written("the version");
    } else if (!std::strcmp(arg, "--fullscreen")) {
      options.fullscreen = true;
    } else if (!std::strcmp(arg, "--gentle-flashes")) {
      options.gentle_flashes = true;
    } else if (!std::strcmp(arg, "--paused")) {
      options.paused = true;
    } else if (!std::strcmp(arg, "--quit-at-end")) {
      options.quit_at_end = true;
    } else if (!std::strcmp(arg, "--loop")) {
      options.loop = true;
    } else if (!std::strcmp(arg, "--pc-keys")) {
      options.pc_keys = true;
    } else if (!std::strcmp(arg, "--key-at-frame")) {
      if (!takes_value()) return Parsed::Error;
      // Nine digits at most keep the conversion in range; leading zeros count, so "0000000001" is
      // refused.
      if (!digits(value) || std::strlen(value) > 9)
        return error("--key-at-frame takes a frame number from 0 to 999999999, not '%s'", value), Parsed::Error;
      options.key_at_frame = std::strtoull(value, nullptr, 10);
    } else if (!std::strcmp(arg, "--refresh")) {
      if (!takes_value()) return Parsed::Error;
      // strcmp gives 0 for a match, so this holds when the value is neither word.
      if (std::strcmp(value, "native") && std::strcmp(value, "desktop"))
        return error("--refresh takes native or desktop, not '%s'", value), Parsed::Error;
      options.native_refresh = !std::strcmp(value, "native");
    } else if (!std::strcmp(arg, "--scale")) {
      if (!takes_value()) return Parsed::Error;
      if (!scale_number(value, options.scale))
        return error("--scale takes a whole number from 1 to 16, not '%s'", value), Parsed::Error;
    } else if (!std::strcmp(arg, "--start")) {
      if (!takes_value()) return Parsed::Error;
      const std::optional<viewer::Target> start = common::start_target(value);
      if (!start) return error(common::kStartRefused, value), Parsed::Error;
      options.start = *start;
    } else if (!std::strcmp(arg, "--screenshots")) {
      if (!takes_value()) return Parsed::Error;
      struct stat st;
      // stat follows links, so a link to a folder will do; a missing folder is refused, not
      // created.
      if (stat(value, &st) != 0 || !S_ISDIR(st.st_mode))
        return error("--screenshots: '%s' is not a folder", value), Parsed::Error;
      options.screenshots = value;
    } else {
      // A lone "-" and an empty argument are reported as unexpected arguments, not as unknown
      // options.
      if (arg[0] == '-' && arg[1]) return error(common::kUnknownOption, arg), Parsed::Error;
      return error(common::kUnexpectedArgument, arg), Parsed::Error;
    }
  }
  // Also the result without arguments, when the defaults in Options stand.
  return Parsed::Run;
}

}  // namespace player
