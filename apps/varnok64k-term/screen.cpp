// SPDX-License-Identifier: GPL-3.0-or-later
// Each frame as the terminal is sent it: text, symbols or an image, the status row, the help.
#include "apps/varnok64k-term/screen.h"

#include <algorithm>

#include "display/display.h"

namespace terminal {

namespace {

// kitty keeps every image it was sent until told to forget them.
constexpr char kForgetImages[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

void move_to(std::string& out, int col, int row) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

// The width of UTF-8 text in cells: one a character.
std::size_t cells_of(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

void Screen::resize(const Size& size) {
  size_ = size;
  // The bottom row is the status line's, when the text screen still fits above it.
  const int reserved = size.rows > pc::kTextRows ? 1 : 0;
  text_ = text_area(size, reserved);
  picture_ = picture_area(size, reserved);
  configured_ = false;
  shown_ = Shown::Nothing;
  writer_.forget();
  status_drawn_ = false;
}

void Screen::switch_to(Shown shown, std::string& out) {
  if (shown == shown_) return;
  if (shown_ == Shown::Image && protocol_ == Protocol::Kitty) out += kForgetImages;
  // Black around the picture, as in the window.
  out += black_background(depth_) + "\x1b[2J\x1b[0m";
  writer_.forget();
  status_drawn_ = false;
  shown_ = shown;
}

std::string Screen::frame(const pc::FrameCopy& frame, const display::Image& picture) {
  std::string out;
  redraw_ = false;
  const bool as_text = frame.mode == pc::kModeText && text_.cols > 0;
  text_as_picture_ = frame.mode == pc::kModeText && !as_text;
  if (as_text) {
    switch_to(Shown::Text, out);
    writer_.place(text_.col, text_.row);
    text_cells(frame.view(), charset_, cells_);
    writer_.write(cells_, depth_, out);
  } else {
    if (!configured_) {
      graphics_.configure(protocol_, depth_, picture_);
      configured_ = true;
    }
    if (protocol_ == Protocol::Symbols) {
      switch_to(Shown::Symbols, out);
      writer_.place(picture_.col, picture_.row);
      graphics_.draw(picture, cells_);
      writer_.write(cells_, depth_, out);
    } else {
      switch_to(Shown::Image, out);
      out += "\x1b[?25l";
      move_to(out, picture_.col, picture_.row);
      out += graphics_.print(picture);
    }
  }
  if (!status_drawn_) draw_status(out);
  return out;
}

std::string Screen::overlay(const std::vector<std::string>& given) {
  std::vector<std::string> lines;
  for (const std::string& line : given) lines.push_back(in_charset(line, charset_));
  std::size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, cells_of(line));
  const int cols = static_cast<int>(width) + 2;
  const int top = std::max(1, (size_.rows - static_cast<int>(lines.size())) / 2 + 1);
  const int left = std::max(1, (size_.cols - cols) / 2 + 1);
  std::string out =
      "\x1b"
      "7\x1b[0;7m";
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < size_.rows; ++i) {
    move_to(out, left, top + static_cast<int>(i));
    out += ' ' + lines[i] + std::string(width - cells_of(lines[i]) + 1, ' ');
  }
  out +=
      "\x1b[0m\x1b"
      "8";
  writer_.forget();
  return out;
}

std::string Screen::status(const std::string& text) {
  std::string out;
  const std::string said = in_charset(text, charset_);
  if (said == status_ && status_drawn_) return out;
  status_ = said;
  draw_status(out);
  return out;
}

void Screen::draw_status(std::string& out) {
  status_drawn_ = true;
  if (size_.rows <= pc::kTextRows && shown_ == Shown::Text) {
    // No row of its own: the line goes over the picture's last row, which is drawn again after.
    if (status_.empty()) {
      writer_.forget();
      redraw_ = true;
      return;
    }
  }
  out +=
      "\x1b"
      "7";  // the cursor stays where the picture put it
  move_to(out, 1, size_.rows);
  out += black_background(depth_) + "\x1b[2K\x1b[0m";
  if (!status_.empty()) {
    const auto room = static_cast<std::size_t>(std::max(0, size_.cols - 2));
    out += "\x1b[7m " + status_.substr(0, room) + " \x1b[0m";
  }
  out +=
      "\x1b"
      "8";
}

}  // namespace terminal
