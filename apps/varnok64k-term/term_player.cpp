// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal player's loop: keys to the viewer's commands, frames to the terminal when it is ready.
#include "apps/varnok64k-term/term_player.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>

#include "apps/varnok64k-term/input_decoder.h"
#include "apps/varnok64k-term/rate_bound.h"
#include "apps/varnok64k-term/screen.h"
#include "viewer/gentle_flashes.h"
#include "viewer/key_words.h"
#include "viewer/keys.h"
#include "viewer/texts.h"

namespace terminal {

namespace {

using viewer::Clock;

// Keys, the output and the show's frames are looked at least this often.
constexpr int kLookMs = 5;
// An Escape with nothing after it for this long is the key itself.
constexpr int kEscapeMs = 40;
// A terminal that takes no byte for this long is taken as gone.
constexpr int kStallMs = 5000;
// How long a note of the player's own stays on the line.
constexpr auto kNoteTime = std::chrono::milliseconds(2500);
// Under --max-rate, a flash held back still goes this late at the most.
constexpr auto kFlashFits = std::chrono::milliseconds(250);

// A flash the rate held back, to go first once the rate allows.
struct HeldFlash {
  pc::FrameCopy frame;
  display::Image picture;
  Clock::time_point at;
};

class Player {
 public:
  Player(const PlayerSettings& s, viewer::Playback& playback, Graphics& graphics, OutputThread& output,
         PlayStats& stats)
      : s_(s),
        playback_(playback),
        viewer_(playback.viewer()),
        output_(output),
        stats_(stats),
        screen_(graphics, s.protocol, s.depth, s.charset),
        rate_(s.max_rate),
        help_(viewer::help_lines(viewer::Screen::Terminal)) {
    screen_.resize(terminal_size(s.out_fd));
  }

  Ending run() {
    auto last_input = Clock::now();
    for (const Key& k : decoder_.feed(s_.typed.data(), s_.typed.size()))
      if (key(k)) return Ending::User;
    for (;;) {
      pollfd fds[2] = {{s_.in_fd, POLLIN, 0}, {s_.wake_fd, POLLIN, 0}};
      poll(fds, 2, kLookMs);
      if (fds[1].revents & POLLIN) {
        char bytes[64];
        const ssize_t n = read(s_.wake_fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i) {
          switch (bytes[i]) {
            case 'q':
              return Ending::User;
            case 'h':
            case 'e':
              return Ending::LostTerminal;
            case 'w':
              screen_.resize(terminal_size(s_.out_fd));
              redraw_ = true;
              // Said again should the new size be too small too.
              told_small_ = false;
              break;
            case 'z':
              stop_wanted_ = true;
              break;
            case kShowEnded:
              stats_.ended = Clock::now();
              // Unless asked to end with the show, its closing screen stays until the viewer quits.
              if (s_.quit_at_end) return Ending::Show;
              break;
            default:
              break;
          }
        }
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[256];
        const ssize_t n = read(s_.in_fd, bytes, sizeof bytes);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return Ending::LostTerminal;
        if (n > 0) {
          last_input = Clock::now();
          for (const Key& k : decoder_.feed(bytes, static_cast<std::size_t>(n)))
            if (key(k)) return Ending::User;
        }
      } else if (decoder_.waiting() && Clock::now() - last_input > std::chrono::milliseconds(kEscapeMs)) {
        for (const Key& k : decoder_.idle())
          if (key(k)) return Ending::User;
      }
      if (stop_wanted_ && !stop()) return Ending::LostTerminal;
      // The pacing picks the frame due only once the terminal has taken the last one.
      if (output_.idle()) present();
    }
  }

 private:
  // The bottom row: a note of the player's own while it lasts, else the viewer's line (it cannot
  // fade here: it goes once half faded), the time on screen followed by the show's length; while
  // paused or for a while after a key, the moment: frame, scene, time and length.
  std::string status_text(const viewer::Step& step, std::uint64_t frame, Clock::time_point now) const {
    if (!note_.empty() && now - note_since_ < kNoteTime) return note_;
    std::string text = step.line.alpha >= 128 ? step.line.text : "";
    // The run's timeline, which follows the show's key pressed here too.
    const viewer::Timeline& timeline = playback_.timeline();
    if (timeline.scenes.empty()) return text;
    const std::string time = viewer::time_text(frame);
    // The scene is the frame's own, as the paused line's: the run's, with whatever key it had.
    if (text.empty() && step.shown->frame && now - key_at_ < kNoteTime)
      text = viewer::frame_line(frame, viewer_.scene(), false);
    if (text.size() >= time.size() && text.compare(text.size() - time.size(), time.size(), time) == 0)
      text += " / " + viewer::time_text(timeline.last);
    return text;
  }

  // Ctrl+Z or SIGTSTP: nothing is being written when the terminal is given back, and nothing is
  // until it is taken again; false when the terminal was lost meanwhile.
  bool stop() {
    stop_wanted_ = false;
    if (!output_.drain(kStallMs)) return false;
    if (!job_control() || !stop_for_shell()) note("no job control here: the player cannot stop (Ctrl+Q quits)");
    screen_.resize(terminal_size(s_.out_fd));
    redraw_ = true;
    return true;
  }

  void note(std::string text) {
    note_ = std::move(text);
    note_since_ = Clock::now();
  }

  void present() {
    const auto now = Clock::now();
    const viewer::Step step = playback_.step(now);
    const viewer::PacedFrame& shown = *step.shown;
    if (shown.frame && !first_seen_) {
      first_seen_ = true;
      stats_.first_frame = now;
      stats_.first_number = shown.number();
    }
    std::string out;
    if (step.help != help_drawn_) redraw_ = true;
    // A picture gentle flashes hold back leaves the terminal as it is; F12 saved the show's own.
    const display::Image* picture = step.redraw && step.held_back ? nullptr : step.picture;
    bool draw = shown.frame && picture && (step.redraw || redraw_ || screen_.redraw_wanted());
    if (draw && !rate_.allows(now)) {
      // The frame due once the rate allows goes then; a flash meanwhile goes first, where it fits.
      draw = false;
      redraw_ = true;
      if (!held_ && std::abs(viewer::relative_luminance(*picture) - sent_luminance_) >= viewer::kFlashStep)
        held_ = std::make_unique<HeldFlash>(HeldFlash{*shown.frame, *picture, now});
    }
    if (draw) {
      redraw_ = false;
      if (held_ && now - held_->at <= kFlashFits) {
        out += screen_.frame(held_->frame, held_->picture);
        sent_luminance_ = viewer::relative_luminance(held_->picture);
        redraw_ = true;  // the frame due now follows
      } else {
        out += screen_.frame(*shown.frame, *picture);
        if (rate_.bounded()) sent_luminance_ = viewer::relative_luminance(*picture);
      }
      held_.reset();
      ++stats_.frames_sent;
      if (step.help) out += screen_.overlay(help_);
      help_drawn_ = step.help;
      if (screen_.text_as_picture() && !told_small_) {
        told_small_ = true;
        note("under 80x25: the text shows as a picture");
      }
    }
    if (s_.screenshot_error && !s_.screenshot_error->empty()) {
      note("screenshot not saved: " + *s_.screenshot_error);
      s_.screenshot_error->clear();
    }
    out += screen_.status(status_text(step, shown.number(), now));
    if (out.empty()) return;
    rate_.sent(out.size(), now);
    output_.send(std::move(out));
  }

  // The viewer's keys, or the show's; true to quit.
  bool key(const Key& k) {
    const bool ctrl = (k.mods & kCtrl) != 0, alt = (k.mods & kAlt) != 0;
    // Ctrl+C is SIGINT's key in a terminal, and ends the show as SIGINT would.
    if (ctrl && !alt && k.code == KeyCode::Char && k.ch == U'c') return true;
    // Ctrl+Z is SIGTSTP's: the player steps aside as any program would, and comes back at fg.
    if (ctrl && !alt && k.code == KeyCode::Char && k.ch == U'z') {
      stop_wanted_ = true;
      return false;
    }
    key_at_ = Clock::now();
    Key bare = k;
    bare.mods = 0;
    // Terminals send no key-up: a held key is its repeats, each a key.
    const viewer::KeyAction action =
        viewer::key_action(viewer::Screen::Terminal, key_name(bare), {ctrl, alt}, false, s_.pc_keys);
    return viewer_.press(action, Clock::now()) == viewer::Effect::Quit;
  }

  const PlayerSettings& s_;
  viewer::Playback& playback_;
  viewer::Viewer& viewer_;
  OutputThread& output_;
  PlayStats& stats_;
  Screen screen_;
  RateBound rate_;
  std::unique_ptr<HeldFlash> held_;
  double sent_luminance_ = 0;  // of the last picture sent, under --max-rate
  InputDecoder decoder_;
  const std::vector<std::string> help_;
  bool redraw_ = false, help_drawn_ = false, told_small_ = false, first_seen_ = false, stop_wanted_ = false;
  std::string note_;  // the player's own word on the line, for kNoteTime
  Clock::time_point note_since_, key_at_;
};

}  // namespace

Ending play(const PlayerSettings& settings, viewer::Playback& playback, Graphics& graphics, OutputThread& output,
            PlayStats& stats) {
  return Player(settings, playback, graphics, output, stats).run();
}

}  // namespace terminal
