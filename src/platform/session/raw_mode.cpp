/*
 * Switches a terminal to raw mode and back. The constructor saves the settings it finds, and
 * Reenter derives raw mode from that copy each time. Restore writes the copy back and keeps it, so
 * the two can alternate.
 */
#include "platform/session/raw_mode.hpp"

#include <unistd.h>

namespace platform {
namespace {

termios Raw(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  // Without OPOST a line feed no longer returns to the first column; output has to send its own
  // carriage return.
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

bool InForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

RawMode::RawMode(int fd) : fd_(fd) {
  termios found{};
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
