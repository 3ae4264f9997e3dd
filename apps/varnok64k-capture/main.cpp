// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k-capture: the show on an emulated clock that never waits, written out exactly.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <new>
#include <optional>

#include "apps/common/exit_status.h"
#include "apps/common/licence_lines.h"
#include "apps/common/option_words.h"
#include "apps/varnok64k-capture/capture_host.h"
#include "apps/varnok64k-capture/encoders/apng.h"
#include "apps/varnok64k-capture/options/numbers.h"
#include "apps/varnok64k-capture/options/run_plan.h"
#include "apps/varnok64k-capture/options/scene_map.h"
#include "apps/varnok64k-capture/outputs/leftovers.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "apps/varnok64k-capture/outputs/output_names.h"
#include "apps/varnok64k-capture/outputs/outputs.h"
#include "apps/varnok64k-capture/progress.h"
#include "apps/varnok64k-capture/stop_signal.h"
#include "display/display.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

using common::kBadUsage;
using common::kWriteFailed;

// Allocates nothing, so that it can say "out of memory".
int fail(int status, const char* message) {
  // Messages go to standard error, so they never mix with a trace, contact sheet or console text
  // sent to standard output.
  std::fprintf(stderr, "varnok64k-capture: %s\n", message);
  return status;
}

// A string literal matches the const char* overload exactly, so only messages already built as
// std::string come through here.
int fail(int status, const std::string& message) { return fail(status, message.c_str()); }

void warn(const std::string& message) { std::fprintf(stderr, "varnok64k-capture: warning: %s\n", message.c_str()); }

// Refuses a selection the run cannot write (status 2) and warns of frames past the show's end,
// when its length is known; 0 when the run may go on.
int refuse_selection(const capture::Settings& settings, std::optional<std::uint64_t> frames) {
  // Runs before the show with the length learnt beforehand, or nullopt when it is unknown, and
  // again from capture_show once the run has told the length.
  if (const std::string error = capture::check_selection(settings, frames); !error.empty())
    return fail(kBadUsage, error);
  // Past-the-end frames can only be judged against a known length. The warning does not change the
  // result, so the run goes on.
  if (frames)
    if (const std::string warning = capture::selection_past_the_end(settings, *frames); !warning.empty()) warn(warning);
  return 0;
}

// Why an option would write or shape nothing in this run; empty when each does something.
std::string pointless_option(const CLI::App& app, const capture::Settings& s, bool list_scenes) {
  // Counts occurrences on the command line instead of comparing values, so an option given with
  // its default value still counts as given.
  const auto given = [&](const char* option) { return app.count(option) > 0; };
  const bool png = !s.png_dir.empty();
  // True when some output takes only the selected frames. The trace and the console are left out,
  // so neither gives --frames or --scene anything to act on.
  const bool takes_selected = !s.dump_dir.empty() || png || s.video || !s.contact_sheet_path.empty();
  // This branch returns in every case, so the checks below, including the one for a run without
  // outputs, never see a --list-scenes run.
  if (list_scenes) {
    if (takes_selected || !s.trace_path.empty() || s.console)
      return "--list-scenes: prints the scenes and writes nothing else; give it without outputs";
    // The first match in this order is the one reported: --list-scenes with --size and --scale
    // names --scale.
    for (const char* ignored : {"--scale", "--aspect", "--size", "--frames", "--scene", "--until-frame"})
      if (given(ignored))
        return std::string(ignored) + ": --list-scenes lists the whole run and writes nothing; give it without " +
               ignored;
    return "";
  }
  // Asks whether --fps was typed, not what video.fps holds, because the default rate is no mistake
  // for an animated PNG.
  if (s.video && capture::is_animated_png(s.video->path) && given("--fps"))
    return "--fps: an animated PNG keeps every frame at its own time; --fps is for .mkv, .avi and .mp4";
  // The parser lets --drop-evenly through only beside --fps, so the rate named in this message is
  // one the user typed.
  if (s.video && s.video->drop_evenly && s.video->fps < capture::kPacedFps)
    return "--drop-evenly: --fps " + std::to_string(s.video->fps) + " drops frames evenly already (pacing is from " +
           std::to_string(capture::kPacedFps) + " up)";
  for (const char* shape : {"--scale", "--aspect"})
    if (given(shape) && !png) return std::string(shape) + ": shapes the PNGs of --png, and there is no --png";
  // One --size serves both the video and the PNGs, so either output is enough to give it a use.
  if (given("--size") && !png && !s.video)
    return "--size: sizes the pictures of --video or --png, and there is neither";
  // Only the PNG case needs testing: --scale or --aspect without --png has already been refused
  // above.
  if (given("--size") && png && (given("--scale") || given("--aspect")))
    return "--size: --scale and --aspect size the PNGs too; give one or the other";
  for (const char* select : {"--frames", "--scene"})
    if (given(select) && !takes_selected)
      return std::string(select) +
             ": chooses frames for --dump, --png, --video or --contact-sheet, and none is given"
             " (--trace takes every frame)";
  // Kept for last so that a more exact message wins: --scale 2 alone is told that there is no
  // --png, not that there is nothing to write.
  if (!takes_selected && s.trace_path.empty() && !s.console)
    return "nothing to write: give --trace, --dump, --png, --video, --contact-sheet or --console (or --list-scenes)";
  return "";
}

// Uses fail only to print, dropping its result, and returns 128 plus the signal number as shells
// do: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
int interrupted(int signal) {
  fail(0, "stopped by " + capture::signal_name(signal) + "; unfinished outputs removed");
  return 128 + signal;
}

// Opens each of standard input, output and error that is closed on /dev/null, so that no output
// file takes its number; which were closed. False when even that fails.
bool fill_closed_streams(bool closed[3]) {
  // Goes upwards because open returns the lowest free number: once 0 to fd - 1 are open, a closed
  // fd is the one it hands out. In any other order the test against fd could fail.
  for (int fd = 0; fd < 3; ++fd) {
    // F_GETFD only reads the descriptor's flags, so the probe changes nothing, and EBADF is the
    // error that means not open. The answer is kept because, once /dev/null stands in, writes to
    // the descriptor succeed and vanish.
    closed[fd] = fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    if (!closed[fd]) continue;
    // Lower numbers are open by now, so this one is the number given.
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
  }
  return true;
}

// Standard output written in full, or status 3 saying so.
int flushed(int status) {
  // Both layers are flushed, since help and version text goes through std::cout and the scene
  // table through stdout. ferror also reports an earlier write that failed even when this last
  // flush succeeds.
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
    return fail(kWriteFailed, "standard output: write failed");
  return status;
}

// The console's last text screen on standard output; throws OutputError when it cannot be written.
void write_console(const pc::RunResult& result) {
  const std::string text = display::console_utf8(result.text.data());
  // The size is passed explicitly, so the text is written whole whatever bytes it holds. The flush
  // that follows brings a write error to light here, while the caller can still act on it.
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0) throw capture::OutputError("standard output: write failed");
}

// Runs the show into every output, and the console's text when asked for; the status to exit with.
int capture_show(const capture::Settings& settings, const pc::RunOptions& options) {
  // The host lives inside this block, so by the time a handler below prints its message the host
  // has been destroyed and its unfinished outputs are gone.
  try {
    // The sweep comes before the host is constructed, so it cannot meet anything that this run
    // writes.
    for (const std::string& removed : capture::sweep_leftovers(settings))
      std::fprintf(stderr, "varnok64k-capture: %s\n", removed.c_str());
    capture::CaptureHost host(settings);
    const pc::RunResult result = pc::run(host, scene64k::main, options);
    const int status = result.status;
    // The show's own failure wins over anything the outputs would say; they are removed.
    if (status != 0) {
      // Returning from this branch skips host.finish, so the outputs stay unfinished and go with
      // the host. The console text is still printed when asked for.
      fail(status, "the show ended with status " + std::to_string(status));
      if (settings.console) write_console(result);
      return status;
    }
    // Tells a show that ended by itself from one stopped after its last wanted frame. With a last
    // frame of 99, a run of 80 frames ended by itself, as 80 <= 99, and its length is checked. A
    // run of 100 frames may have been cut short, so 100 is not taken for the show's length.
    const auto last = capture::last_frame(settings);
    // A show that ended by itself tells its length, when no scene map told it beforehand.
    if (!settings.show_frames && (!last || host.frames() <= *last))
      if (const int refused = refuse_selection(settings, host.frames())) return refused;
    // The console's text goes first: if it cannot be written, no output takes its place.
    host.finish([&] {
      if (settings.console) write_console(result);
    });
    return status;
  } catch (const capture::Interrupted& e) {
    return interrupted(e.signal);
  } catch (const capture::OutputError& e) {
    // An encoder killed by the same Ctrl+C fails first.
    if (capture::stop_signal()) return interrupted(capture::stop_signal());
    // Reached only when no stop signal is pending, so the message names the output's own failure.
    return fail(kWriteFailed, e.what());
  }
}

// A whole-number option; every one is read the same way, and its error says what it takes.
template <typename T>
CLI::Option* add_whole(CLI::App& app, const std::string& name, T& value, std::uint64_t min, std::uint64_t max,
                       const std::string& takes, const std::string& description) {
  // The option is taken as text and read by parse_whole, so CLI11's own number conversion plays no
  // part. The callback runs during app.parse, after this function has returned: name, bounds and
  // wording are therefore copied into it, while value is held by reference and must outlive the
  // parse.
  return app
      .add_option_function<std::string>(
          name,
          [&value, name, min, max, takes](const std::string& text) {
            const auto n = capture::parse_whole(text, min, max);
            // A ValidationError is a CLI::ParseError, so capture_main catches it with the parser's
            // own errors and exits with kBadUsage.
            if (!n) throw CLI::ValidationError(name, "'" + text + "' is not " + takes);
            // T may be a plain number or an optional one. For std::optional the cast makes an
            // engaged value, so --key-at-frame 0 stays distinct from the option not being given.
            // For a narrow type, max must fit in T, or the cast would change the number.
            value = static_cast<T>(*n);
          },
          description)
      ->type_name("N");
}

// Reads the options, refuses runs that cannot work, plays the show once beforehand when its scenes
// or length are needed, then hands over to capture_show. Each refusal returns at once, so a
// command line with several mistakes reports only the first in this order.
int capture_main(int argc, char** argv) {
  bool closed[3];
  // Has to come before anything opens a file, which could otherwise be given number 0, 1 or 2. It
  // returns without a message, as standard error may be the very stream that could not be opened.
  if (!fill_closed_streams(closed)) return kWriteFailed;
  CLI::App app{"Renders Varnok 64K on the emulated PC as fast as the machine allows."};
  common::keep_misuse(app);
  capture::Settings settings;
  // Kept as text while CLI11 parses and read afterwards by capture's own parsers, so that their
  // error messages are the ones shown. The optional stays empty when the option is not given.
  std::optional<std::string> frames;
  std::optional<std::string> key_at_ms;
  // 0 lies outside the 1 to 2 that --fail-alloc accepts, so it stands for the option not being
  // given.
  int fail_alloc = 0;
  std::optional<std::uint64_t> key_at_frame;
  // Filled apart from settings and copied into settings.video only when --video names a file. Its
  // width and height also carry --size to the PNGs when there is no video.
  capture::VideoSettings video;
  std::optional<std::string> size;
  std::vector<std::string> scenes;
  bool list_scenes = false;
  // One below the largest value, the same bound that a number in --frames has: the largest itself
  // marks an open end in FrameSelection, and N + 1 still fits.
  constexpr std::uint64_t kFrameMax = std::numeric_limits<std::uint64_t>::max() - 1;
  // About 11.6 days. The help and the error message of --key-at-ms spell this number out, so they
  // have to change with it.
  constexpr std::uint64_t kMsMax = 1000000000;

  app.add_option("--trace", settings.trace_path, "one JSON record per frame (- for standard output)")
      ->type_name("FILE");
  app.add_option("--dump", settings.dump_dir, "raw screen, palette and record of each selected frame")
      ->type_name("DIR");
  app.add_option("--png", settings.png_dir, "a PNG of each selected frame")->type_name("DIR");
  // The bounds are given as numbers for the check and again as words for the error and the help;
  // the two must agree.
  add_whole(app, "--scale", settings.scale, 1, 16, "a whole number from 1 to 16", "PNG scale factor, 1 to 16");
  app.add_flag("--aspect", settings.aspect, "shape PNGs to 4:3, as a monitor showed them");
  app.add_option("--size", size,
                 "4:3 size of the video's frames (default 1440x1080) and of the PNGs, one size for both modes; "
                 "sides 2 to 8192")
      ->type_name("WxH");
  CLI::Option* video_option =
      app.add_option("--video", video.path,
                     "the selected frames as a video: .mkv or .avi lossless (FFV1), .mp4 (H.264), .apng (animated PNG, "
                     "exact, for a scene shared on a page)")
          ->type_name("FILE");
  // needs makes the parser refuse --fps without --video, and --drop-evenly in turn needs --fps, so
  // pointless_option does not have to check for either case.
  CLI::Option* fps_option =
      add_whole(app, "--fps", video.fps, 1, 70, "a whole number from 1 to 70",
                "video frame rate, 1 to 70 (default: the VGA's 70.086); from 50 up, the frames a screen of that "
                "rate shows, paced as the players pace them so that every flash is kept; below 50, frames "
                "dropped evenly")
          ->needs(video_option);
  app.add_flag("--drop-evenly", video.drop_evenly, "with --fps from 50 up, drop frames evenly instead of pacing them")
      ->needs(fps_option);
  app.add_option("--contact-sheet", settings.contact_sheet_path,
                 "one PNG (.png, or - for standard output) with a labelled thumbnail of every scene")
      ->type_name("FILE");
  app.add_option("--frames", frames, "frames to write: N, A-B, A- and comma-separated lists")->type_name("LIST");
  // allow_extra_args(false) gives each --scene one value, so it does not swallow the words after
  // it, and TakeAll keeps the values of every repetition instead of one. The pointer is kept for
  // misused() below.
  CLI::Option* scene_option =
      app.add_option("--scene", scenes,
                     "the frames of scene NAME, in any case, as --frames by number (repeatable, or NAME,NAME)")
          ->type_name("NAME")
          ->allow_extra_args(false)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("--list-scenes", list_scenes, "print each scene with its first and last frame and length, and exit");
  add_whole(app, "--key-at-frame", key_at_frame, 0, kFrameMax, "a frame number, 0 or more",
            "a key arrives when frame N (0 or more) is shown");
  app.add_option("--key-at-ms", key_at_ms,
                 "a key arrives at emulated time MS, 0 to 1000000000 ms, a fraction allowed (1500.25)")
      ->type_name("MS");
  add_whole(app, "--until-frame", settings.until_frame, 0, kFrameMax, "a frame number, 0 or more",
            "end the run once frame N (0 or more) is written, as a viewer who stops");
  add_whole(app, "--fail-alloc", fail_alloc, 1, 2, "1 or 2", "the N-th 64000-byte allocation (1 or 2) fails");
  app.add_flag("--console", settings.console, "at the end, print the console's last text screen");
  // VARNOK_VERSION has to be a string literal, because it is joined to its neighbours at compile
  // time.
  app.set_version_flag("--version", std::string("varnok64k-capture " VARNOK_VERSION "\n") + common::kLicenceLines);
  // Restates the refusals made by pointless_option and by the checks below, along with the exit
  // statuses, so a change to any of those needs a change here.
  app.footer(
      "Refused, status 2, as they would write or shape nothing:\n"
      "  no output at all; --list-scenes with an output, or with --scale, --aspect, --size, --frames,\n"
      "  --scene or --until-frame, which it would ignore; --contact-sheet - when that is a terminal;\n"
      "  --scale or --aspect without --png; --size without --video or --png, or with --scale or --aspect;\n"
      "  --frames or --scene without --dump, --png, --video or --contact-sheet (--trace takes every frame);\n"
      "  frames that all come after --until-frame or past the show's end; --fps for an .apng;\n"
      "  --drop-evenly with an --fps below 50; an output's name that is empty, in a folder that does not\n"
      "  exist, or - (standard output) for --png, --dump or --video, which cannot be a stream.\n"
      "Warned, the run going on: frames past the show's end beside frames that are written; an\n"
      "  --until-frame, --key-at-frame or --key-at-ms past the show's end.\n"
      "A run whose outputs all take only the selected frames ends after the last of them.\n"
      "Numbers are decimal digits only: no sign, space, base prefix or exponent. Frames count from 0,\n"
      "as the trace numbers them (--list-scenes gives each scene's). Scene names are taken in any case.\n"
      "Each option is given once, but --scene may be repeated.\n"
      "Exit status: 0 every output written; 1 the show's own failure (--fail-alloc), its outputs removed;\n"
      "  2 a bad option or a run refused as above, nothing written; 3 an output could not be written,\n"
      "  and what it wrote is removed; 130 after Ctrl+C, 143 after a termination signal (SIGTERM),\n"
      "  unfinished outputs removed.");

  try {
    // The order of the handlers matters: CallForHelp and CallForVersion derive from ParseError, so
    // after it they would never be reached and --help would end as bad usage.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // app.exit prints the help and gives the status; flushed turns that into status 3 when the
    // text could not be written.
    return flushed(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return flushed(app.exit(e));
  } catch (const CLI::ParseError& e) {
    return fail(kBadUsage, common::reworded(e, app));
  }
  if (const std::string error = common::misused(app, scene_option); !error.empty()) return fail(kBadUsage, error);
  using capture::NameKind;
  // The rows hold references, so they show what the parser stored. The video row refers to the
  // local video because settings.video is not set yet. kStream marks the two outputs that accept -
  // for standard output. The table is walked twice, for names here and for folders further down.
  const struct {
    const char* option;
    const std::string& name;
    NameKind kind;
  } outputs[] = {{"--trace", settings.trace_path, NameKind::kStream},
                 {"--dump", settings.dump_dir, NameKind::kFolder},
                 {"--png", settings.png_dir, NameKind::kFolder},
                 {"--video", video.path, NameKind::kFile},
                 {"--contact-sheet", settings.contact_sheet_path, NameKind::kStream}};
  // Goes by the option's count and not by an empty name, so that --png with an empty name is
  // checked instead of passing for an option left out.
  for (const auto& output : outputs)
    if (app.count(output.option) > 0)
      if (const std::string error = capture::check_name(output.option, output.name, output.kind); !error.empty())
        return fail(kBadUsage, error);
  if (frames) {
    std::string error;
    auto selection = capture::FrameSelection::parse(*frames, error);
    if (!selection) return fail(kBadUsage, "--frames: " + error);
    settings.frames = *selection;
  }
  std::optional<double> key_ms;
  if (key_at_ms) {
    // Accepts 1500 and 1500.25 but not 1500. or .5, since digits are needed on both sides of a
    // point. 1000000000.5 is refused and not rounded down to the bound.
    key_ms = capture::parse_decimal(*key_at_ms, kMsMax);
    if (!key_ms) return fail(kBadUsage, "--key-at-ms: '" + *key_at_ms + "' is not a time in ms from 0 to 1000000000");
  }
  // The size goes into video even when only --png is given; the PNGs take it from there below.
  if (size) {
    std::string error;
    const auto parsed = capture::parse_size(*size, error);
    if (!parsed) return fail(kBadUsage, "--size: " + error);
    video.width = parsed->width;
    video.height = parsed->height;
  }
  // Comes after --size is stored, so the check sees the final width and height.
  if (!video.path.empty()) {
    const std::string error = capture::check_video_settings(video);
    if (!error.empty()) return fail(kBadUsage, "--video: " + error);
    settings.video = video;
  }
  if (size && !settings.png_dir.empty()) settings.png_size = capture::Size{video.width, video.height};
  // Needs settings.video in place, as it looks there for the video's path, rate and way of
  // dropping frames.
  if (const std::string error = pointless_option(app, settings, list_scenes); !error.empty())
    return fail(kBadUsage, error);
  if (const std::string error = capture::check_outputs(settings); !error.empty()) return fail(kBadUsage, error);
  // Looks at folders only once the options agree with one another, so a contradiction between
  // options is reported before a missing folder.
  for (const auto& output : outputs)
    if (app.count(output.option) > 0)
      if (const std::string error = capture::check_folder(output.option, output.name, output.kind); !error.empty())
        return fail(kBadUsage, error);
  // The console's text is printed on standard output at the end of the run, where it would land in
  // the same stream as the PNG, or as the trace in the next check.
  if (settings.console && settings.contact_sheet_path == "-")
    return fail(kBadUsage, "--console and --contact-sheet - would both write standard output");
  if (settings.console && settings.trace_path == "-")
    return fail(kBadUsage, "--console and --trace - would both write standard output");
  // Standard output is /dev/null by now if it was closed, so writing would seem to succeed; only
  // the note made at the start tells. The command line itself is in order, hence kWriteFailed and
  // not kBadUsage.
  if (closed[STDOUT_FILENO] && (settings.console || capture::writes_standard_output(settings)))
    return fail(kWriteFailed, "standard output is closed; nothing would be written");
  // Asked of the contact sheet alone: --trace - may go to a terminal, as its JSON records are
  // text.
  if (settings.contact_sheet_path == "-" && isatty(STDOUT_FILENO) == 1)
    return fail(kBadUsage, "--contact-sheet -: standard output is a terminal, and a PNG is no text; redirect it");

  // The same options serve the run that maps the scenes and the run that writes, so both get the
  // same key and the same failing allocation, and the map fits the frames written.
  pc::RunOptions run_options;
  run_options.failing_allocation = fail_alloc;
  run_options.key_at_frame = key_at_frame;
  // Multiplies before rounding to the nearest tick, so the fraction of a millisecond counts.
  // key_at is left alone when no time was given.
  if (key_ms) run_options.key_at = static_cast<pc::Ticks>(std::llround(*key_ms * pc::kTicksPerMs));

  // Scenes are found by name, and the length a progress line counts to is learnt, by playing
  // the show once beforehand with nothing written.
  // The numbers given are checked against the show's length too.
  const bool progress_shown = capture::Progress::shown(capture::writes_standard_output(settings));
  // Playing the show twice costs time, so it is done only when something needs the map. Otherwise
  // show_frames is not set here, and capture_show checks the selection against the length after
  // the run.
  if (list_scenes || !scenes.empty() || progress_shown || settings.until_frame || key_at_frame || key_ms) {
    const capture::SceneMap map = capture::map_scenes(run_options);
    // Only a show that ended with status 0 gives a length worth comparing with the numbers; one
    // that failed would set off false warnings.
    if (map.status == 0)
      for (const std::string& warning : capture::numbers_past_the_end(map, settings.until_frame, run_options))
        warn(warning);
    // The table is printed even when the show failed, and the show's status is returned after it.
    // A table that could not be written takes precedence and gives kWriteFailed.
    if (list_scenes) {
      const std::string table = capture::describe(map);
      std::fwrite(table.data(), 1, table.size(), stdout);
      if (flushed(0) != 0) return kWriteFailed;
      return map.status == 0 ? 0 : fail(map.status, "the show ended with status " + std::to_string(map.status));
    }
    // A show that fails ends early: its length is then told by the run itself.
    if (map.status == 0) settings.show_frames = map.frames;
    if (!scenes.empty()) {
      // The default selection holds every frame, and adding to it changes nothing, so a run with
      // --scene alone starts from no frame. With --frames as well, the scenes join the frames
      // already listed.
      if (!frames) settings.frames = capture::FrameSelection::none();
      if (const std::string error = capture::select_scenes(scenes, map, settings.frames); !error.empty())
        return fail(kBadUsage, "--scene: " + error);
    }
  }
  // Without a known length this passes nullopt, which leaves the comparison with the show's end to
  // capture_show.
  if (const int refused = refuse_selection(settings, settings.show_frames)) return refused;

  // Signals are caught only from here on. Until now no output has been started, so an ordinary
  // Ctrl+C can end the program at once with nothing to remove.
  capture::catch_stop_signals();
  return capture_show(settings, run_options);
}

}  // namespace

// Any other exception ends the run as an output failure does: unwinding to here has aborted
// every sink, which removes what it wrote and stops its encoders.
int main(int argc, char** argv) {
  try {
    return capture_main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Has to stand before the std::exception handler, which would catch bad_alloc too. The literal
    // picks the fail that allocates nothing.
    return fail(kWriteFailed, "out of memory");
  } catch (const std::exception& e) {
    return fail(kWriteFailed, e.what());
  } catch (...) {
    return fail(kWriteFailed, "an unknown failure");
  }
}
