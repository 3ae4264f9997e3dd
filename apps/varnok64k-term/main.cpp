// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k-term: plays the show in the terminal it runs in, the text screens as characters and
// the pictures as terminal graphics, then leaves the console's last text screen there in its colours.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "apps/common/exit_status.h"
#include "apps/common/licence_lines.h"
#include "apps/common/option_words.h"
#include "apps/common/refusals.h"
#include "apps/common/runnable_name.h"
#include "apps/common/screenshot.h"
#include "apps/varnok64k-term/cells.h"
#include "apps/varnok64k-term/charset.h"
#include "apps/varnok64k-term/graphics.h"
#include "apps/varnok64k-term/output_thread.h"
#include "apps/varnok64k-term/term_player.h"
#include "apps/varnok64k-term/terminal.h"
#include "apps/varnok64k-term/terminal_query.h"
#include "scene64k/kept_state.h"
#include "viewer/key_words.h"
#include "viewer/keys.h"
#include "viewer/playback.h"
#include "viewer/show.h"
#include "viewer/texts.h"
#include "viewer/timeline.h"

extern char** environ;

namespace {

using common::kBadUsage;
using common::kWriteFailed;
// How long a terminal may take to say what it is, before the show starts.
constexpr int kQueryMs = 300;
// A terminal that takes no byte for this long at the end is taken as gone.
constexpr int kStallMs = 5000;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "varnok64k-term: %s\n", message.c_str());
  return status;
}

// After --help or --version: what CLI11 printed (`what`) must have reached standard output.
int printed(int status, const char* what) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  return fail(kWriteFailed, std::string("cannot write ") + what + ": " + std::strerror(errno));
}

// A number of bytes a second from 1000 to 10^9, in digits.
bool parse_rate(const std::string& word, double& out) {
  if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stod(word);
  return out >= 1000 && out <= 1e9;
}

void print_stats(const terminal::PlayStats& stats, pc::Ticks end, std::uint64_t written,
                 std::optional<std::uint64_t> key) {
  const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
  const double emulated = static_cast<double>(end - pc::retrace_time(stats.first_number)) / pc::kTicksPerSecond;
  const double wall = seconds(stats.ended - stats.first_frame);
  std::fprintf(stderr,
               "varnok64k-term: emulated %.3f s from frame %llu in %.3f s of wall clock (%.4f); first frame after "
               "%.0f ms; %llu frames sent, %llu bytes (%.0f bytes/s)\n",
               emulated, static_cast<unsigned long long>(stats.first_number), wall, wall / emulated,
               seconds(stats.first_frame - stats.started) * 1000, static_cast<unsigned long long>(stats.frames_sent),
               static_cast<unsigned long long>(written), written / seconds(stats.ended - stats.started));
  // The moment to give --key-at-frame for the same run again.
  if (key)
    std::fprintf(stderr, "varnok64k-term: the show's key at frame %llu\n", static_cast<unsigned long long>(*key));
}

}  // namespace

int main(int argc, char** argv) {
  terminal::PlayStats stats;
  stats.started = viewer::Clock::now();
  // A closed terminal is a write error to report, not a signal to die of.
  signal(SIGPIPE, SIG_IGN);
  std::string graphics_word = "auto", colours_word = "auto", symbols_word, start_word, screenshots = ".";
  bool paused = false, gentle_flashes = false, quit_at_end = false, loop = false, pc_keys = false;
  std::optional<std::uint64_t> key_at_frame;
  double max_rate = 0;
  std::string rate_word;
  // Named, so the usage line says the program's name rather than the path it was started by.
  CLI::App app{"Plays Varnok 64K in this terminal: text as text, pictures as terminal graphics.", "varnok64k-term"};
  common::keep_misuse(app);
  app.add_option("--graphics", graphics_word,
                 "symbols, sixels, kitty or iterm (default: the best the terminal is known or says to show)")
      ->type_name("KIND");
  app.add_option("--colours", colours_word,
                 "24bit, 256, 16 or none (default: none under NO_COLOR, else what COLORTERM, terminfo or the "
                 "terminal says)")
      ->type_name("DEPTH");
  app.add_option("--symbols", symbols_word,
                 "the symbols pictures are drawn with, as chafa's selectors: block, half, quad, sextant, braille, "
                 "ascii ... joined by + and - (default: block+space-wide; ASCII alone where the locale is not UTF-8)")
      ->type_name("SET");
  app.add_option("--max-rate", rate_word,
                 "at most this many bytes a second go to the terminal, for a slow link: frames are left out, "
                 "flashes kept where they fit (default: no bound)")
      ->type_name("BYTES");
  app.add_option("--start", start_word, "start at a scene (its name), a frame (a number) or a time (1:23.5)")
      ->type_name("WHERE");
  app.add_option("--key-at-frame", key_at_frame, "the show's key (Enter) from frame N on, as the capture tool's")
      ->type_name("N")
      ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{999'999'999}));
  app.add_flag("--paused", paused, "start paused (at --start's moment when given)");
  app.add_flag("--loop", loop, "play the whole show again and again (Shift+L)");
  app.add_flag("--quit-at-end", quit_at_end, "end when the show does; by default its closing screen stays until quit");
  app.add_flag("--pc-keys", pc_keys, "every key the table below does not use is the show's, as on the PC");
  app.add_flag("--gentle-flashes", gentle_flashes,
               "at most three flashes a second reach the terminal (F12 saves the show's frame)");
  app.add_option("--screenshots", screenshots, "where F12 saves pictures (default: the current directory)")
      ->type_name("DIR");
  app.set_version_flag("--version", std::string("varnok64k-term " VARNOK_VERSION "\n") + common::kLicenceLines);
  // The keys as the key table has them, so the help cannot drift from what the player does.
  std::string footer = "keys (F1 lists them while playing):\n";
  for (const std::string& line : viewer::help_lines(viewer::Screen::Terminal)) footer += "  " + line + "\n";
  footer +=
      "  Ctrl+C quits too; Ctrl+Z stops the player, and fg goes on.\n"
      "\n"
      "exit status: 0 the show ended or was quit (a key, SIGINT, SIGTERM, SIGQUIT); 1 the show could not\n"
      "  allocate its buffers; 2 a bad option, no terminal, or TERM unset or dumb; 3 the closing line (or\n"
      "  --help, --version) could not be written; 4 the terminal was lost; a fatal signal, 128 + its number.\n"
      "A terminal left raw (after SIGKILL, or a link dropped): type reset and Enter, though nothing shows.";
  app.footer(footer);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return printed(app.exit(e), "the help");
  } catch (const CLI::CallForVersion& e) {
    return printed(app.exit(e), "the version");
  } catch (const CLI::ParseError& e) {
    return fail(kBadUsage, common::reworded(e, app));
  }
  if (const std::string error = common::misused(app, nullptr); !error.empty()) return fail(kBadUsage, error);
  if (!rate_word.empty() && !parse_rate(rate_word, max_rate))
    return fail(kBadUsage,
                "--max-rate takes a number of bytes a second from 1000 to 1000000000, not '" + rate_word + "'");
  if (struct stat st{}; stat(screenshots.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fail(kBadUsage, "--screenshots: '" + screenshots + "' is not a folder");
  const char* term = std::getenv("TERM");
  const terminal::Charset charset = terminal::locale_charset();
  const terminal::TermInfo info = terminal::terminfo(STDOUT_FILENO);
  terminal::Graphics graphics(environ);
  if (!graphics.choose_symbols(symbols_word, charset, term && !std::strcmp(term, "linux")))
    return fail(kBadUsage,
                "--symbols takes chafa's symbol selectors (block+space, ascii, half ...), not '" + symbols_word + "'");
  // A terminal terminfo does not know is taken as the plainest that can show the show.
  terminal::Protocol protocol = info.known ? graphics.detected() : terminal::Protocol::Symbols;
  if (graphics_word != "auto" && !terminal::parse_protocol(graphics_word, protocol))
    return fail(kBadUsage, "--graphics takes symbols, sixels, kitty or iterm, not '" + graphics_word + "'");
  terminal::Depth depth =
      info.known ? terminal::colour_depth(std::getenv("COLORTERM"), info.colours) : terminal::Depth::Indexed16;
  // NO_COLOR, when set and not empty, asks every program for no colour codes.
  if (const char* no_colour = std::getenv("NO_COLOR"); no_colour && *no_colour) depth = terminal::Depth::None;
  if (colours_word != "auto" && !terminal::parse_depth(colours_word, depth))
    return fail(kBadUsage, "--colours takes 24bit, 256, 16 or none, not '" + colours_word + "'");
  viewer::Target start;
  if (!start_word.empty()) {
    const std::optional<viewer::Target> target = common::start_target(start_word.c_str());
    if (!target) return fail(kBadUsage, common::worded(common::kStartRefused, start_word));
    start = *target;
  }
  // What became of F12's picture goes on the line: the terminal is the picture's, not stderr's.
  std::string screenshot_error;
  viewer::Playback playback(std::make_unique<viewer::KeptShow<scene64k::KeptState>>(
                                scene64k::run_keeping, scene64k::run_from, scene64k::kFrames),
                            gentle_flashes, [&screenshots, &screenshot_error](const viewer::PacedFrame& shot) {
                              return common::save_screenshot(*shot.picture, shot.number(), screenshots,
                                                             screenshot_error);
                            });
  // Before the terminal is taken; the playback keeps what the run to the start saw.
  if (key_at_frame) playback.key_at(*key_at_frame);
  if (const std::string why = playback.start_at(start); !why.empty()) return fail(kBadUsage, "--start: " + why);
  // The scenes and the length for the line, from a run of the show of its own while the terminal
  // is asked what it is, before the playback's run starts: the show's globals are one set.
  viewer::Timeline timeline;
  std::thread timing([&timeline, &key_at_frame] {
    viewer::KeptShow<scene64k::KeptState> show(scene64k::run_keeping, scene64k::run_from);
    pc::RunOptions run;
    run.key_at_frame = key_at_frame;
    timeline = viewer::timeline_of(show, run);
  });
  // Joined on every way out.
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{timing};
  const std::string capture = common::runnable_name("varnok64k-capture");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return fail(kBadUsage, "standard input and output must be a terminal; " + capture + " renders the show to files");
  if (!term || !*term)
    return fail(kBadUsage, "TERM is not set, so the terminal is unknown; set it (TERM=xterm-256color, say), or let " +
                               capture + " render the show to files");
  if (!std::strcmp(term, "dumb"))
    return fail(kBadUsage,
                "TERM=dumb can neither move the cursor nor colour; " + capture + " renders the show to files");
  if (!info.known)
    std::fprintf(stderr,
                 "varnok64k-term: TERM=%s is unknown here: taken as a plain VT100-style terminal with 16 colours and "
                 "symbols (--colours and --graphics choose otherwise)\n",
                 term);

  int wake[2];
  if (pipe(wake) != 0) return fail(kBadUsage, std::string("cannot make a pipe: ") + std::strerror(errno));
  terminal::catch_signals(wake[1]);
  if (!terminal::enter_terminal(STDIN_FILENO)) return fail(kBadUsage, "cannot put the terminal in raw mode");
  // A terminal whose name tells of no images may still show sixels, and one the environment gives
  // no 24-bit colour may have it: it is asked.
  const bool ask_colour =
      info.known && colours_word == "auto" && depth != terminal::Depth::True && depth != terminal::Depth::None;
  const terminal::Replies replies = terminal::ask_terminal(STDIN_FILENO, STDOUT_FILENO, kQueryMs, ask_colour);
  if (replies.answered) terminal::terminal_answers();
  if (info.known && graphics_word == "auto" && protocol == terminal::Protocol::Symbols && replies.sixels)
    protocol = terminal::Protocol::Sixels;
  if (ask_colour && replies.true_colour) depth = terminal::Depth::True;

  terminal::PlayerSettings settings;
  settings.wake_fd = wake[0];
  settings.typed = replies.typed;
  settings.protocol = protocol;
  settings.depth = depth;
  settings.charset = charset;
  settings.max_rate = max_rate;
  settings.screenshot_error = &screenshot_error;
  timing.join();
  playback.set_timeline(std::move(timeline));
  settings.pc_keys = pc_keys;
  settings.quit_at_end = quit_at_end;
  pc::RunResult result{};
  terminal::Ending ending;
  std::uint64_t written = 0;
  {
    terminal::OutputThread output(STDOUT_FILENO, wake[1]);
    playback.start(
        [&wake] {
          const char c = terminal::kShowEnded;
          [[maybe_unused]] const ssize_t n = write(wake[1], &c, 1);
        },
        paused);
    playback.viewer().set_loop_show(loop);
    ending = terminal::play(settings, playback, graphics, output, stats);
    if (ending != terminal::Ending::Show) stats.ended = viewer::Clock::now();
    result = playback.stop();
    // Quit on the closing screen, the show's end is the player's: its closing line and status.
    if (ending == terminal::Ending::User && playback.on_closing_screen()) ending = terminal::Ending::Show;
    // What is under way goes out whole, however slow the terminal, unless it takes nothing more.
    if (ending != terminal::Ending::LostTerminal && !output.drain(kStallMs)) ending = terminal::Ending::LostTerminal;
    written = output.written();
  }
  terminal::leave_terminal(ending == terminal::Ending::LostTerminal);
  if (ending != terminal::Ending::LostTerminal && std::getenv("VARNOK64K_STATS"))
    print_stats(stats, result.time, written, playback.key_frame());
  if (ending == terminal::Ending::LostTerminal) return common::kLost;
  if (ending == terminal::Ending::User) return 0;
  const std::string closing = terminal::closing_text(result.text.data(), result.dac.data(), depth, charset);
  std::fwrite(closing.data(), 1, closing.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return fail(kWriteFailed, std::string("cannot write the closing line: ") + std::strerror(errno));
  return result.status;
}
