/*
 * Finds the terminal's size, judges whether it is enough, and switches the terminal's line
 * settings to raw mode and back. SizeOf asks the kernel and lets KnownSize fill in for a size that
 * was not reported; LargeEnough, GrowRequest and SizeProblem work from such a size. RawMode keeps
 * the settings it found, and both Reenter and Restore start from them.
 */
#include "platform/session/terminal.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

termios Raw(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  // With VMIN 1 and VTIME 0 a blocking read returns as soon as one byte is there, with no timer of
  // its own.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

// A positive number from the environment, if the value is one.
std::optional<int> Dimension(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string_view text = value;
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole value must be a number: "80x" stops before its end and is refused, as are an empty
  // value, "0" and "-5".
  if (error != std::errc{} || end != text.data() + text.size() || n <= 0) return std::nullopt;
  return n;
}

std::string SizeText(TerminalSize size) { return std::to_string(size.columns) + "x" + std::to_string(size.rows); }

}  // namespace

TerminalSize KnownSize(TerminalSize reported, const char* lines, const char* columns) {
  // One zero discards both reported numbers. For 0x0 with COLUMNS=132 and LINES unset, the result
  // is 132 columns and kMinimumRows rows.
  if (reported.columns > 0 && reported.rows > 0) return reported;
  return TerminalSize{Dimension(columns).value_or(kMinimumColumns), Dimension(lines).value_or(kMinimumRows)};
}

std::optional<TerminalSize> SizeOf(int fd) {
  winsize ws{};
  if (::isatty(fd) == 0 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return KnownSize(TerminalSize{ws.ws_col, ws.ws_row}, std::getenv("LINES"), std::getenv("COLUMNS"));
}

bool LargeEnough(TerminalSize size) { return size.columns >= kMinimumColumns && size.rows >= kMinimumRows; }

std::string GrowRequest(TerminalSize size) {
  // Rows come first in this sequence. Taking the larger value on each side means a wide but short
  // window keeps its width.
  return "\x1b[8;" + std::to_string(std::max(size.rows, kMinimumRows)) + ";" +
         std::to_string(std::max(size.columns, kMinimumColumns)) + "t";
}

std::string SizeProblem(TerminalSize size) {
  // Lines that fit the terminal it is written to.
  return "TALLYCRAFTWORK needs a terminal of at least 80 columns and 25 rows\n"
         "(this one is " +
         SizeText(size) +
         "). Make the window larger and start it again:\n"
         "in xterm, `resize -s 25 80` sets the size; in tmux, use a larger window,\n"
         "or `tmux set status off` to give the status line's row back.";
}

bool InForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

RawMode::RawMode(int fd) : fd_(fd) {
  termios found{};
  // On failure saved_ stays empty, which turns Reenter and Restore into no-ops and makes EraseByte
  // answer 127.
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &found) != 0) return;
  saved_ = found;
  Reenter();
}

RawMode::~RawMode() { Restore(); }

std::uint8_t RawMode::EraseByte() const {
  if (!saved_) return 127;
  return static_cast<std::uint8_t>(saved_->c_cc[VERASE]);
}

void RawMode::Reenter() {
  if (!saved_) return;
  const termios raw = Raw(*saved_);
  // TCSANOW: keys typed ahead stay in the input queue.
  raw_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

void RawMode::Restore() {
  if (!saved_ || !raw_) return;
  ::tcsetattr(fd_, TCSANOW, &*saved_);
  raw_ = false;
}

}  // namespace platform
