#include "platform/output/terminal_writer.hpp"

#include <array>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// What a terminal that polls writable takes at least without blocking.
constexpr std::size_t kSureRoom = 256;

bool SameFile(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
         sa.st_rdev == sb.st_rdev;
}

// A new open file description of what `fd` writes to, non-blocking; none when it cannot be had.
UniqueFd OpenPrivately(int fd) {
  constexpr int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  UniqueFd own(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), flags));
  if (!own && ::isatty(fd) != 0) {
    std::array<char, 256> name{};
    if (::ttyname_r(fd, name.data(), name.size()) == 0) own = UniqueFd(::open(name.data(), flags));
  }
  if (own && !SameFile(own.get(), fd)) own.reset();
  return own;
}

}  // namespace

TerminalWriter::TerminalWriter(int fd, int urgentFd) : fd_(fd), urgent_(urgentFd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error_ = errno;
    return;
  }
  const bool mayBlock = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(fd) != 0);
  if (!mayBlock) return;
  // A file's offset must stay shared (the shell may write after the program): only what can
  // keep a write waiting gets a description of its own.
  if (S_ISSOCK(st.st_mode) || !(own_ = OpenPrivately(fd))) {
    kind_ = Kind::Shared;
    return;
  }
  kind_ = Kind::Private;
}

void TerminalWriter::Write(std::string_view bytes) {
  std::optional<Clock::time_point> deadline;
  if (limit_) deadline = Clock::now() + *limit_;
  while (!bytes.empty() && error_ == 0) {
    std::string_view chunk = bytes;
    if (kind_ == Kind::Shared) {
      if (!WaitForRoom(deadline)) return;
      chunk = chunk.substr(0, kSureRoom);
    }
    const ssize_t n = ::write(fd(), chunk.data(), chunk.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitForRoom(deadline)) return;
    } else {
      error_ = n < 0 ? errno : EIO;
    }
  }
}

bool TerminalWriter::WaitForRoom(std::optional<Clock::time_point> deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      timeout = MillisecondsUntil(*deadline);
      if (timeout == 0) return false;
    }
    std::array<pollfd, 2> fds{{{fd(), POLLOUT, 0}, {urgent_, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if ((fds[1].revents & POLLIN) != 0) return false;
    if ((fds[0].revents & POLLNVAL) != 0) {
      error_ = EBADF;
      return false;
    }
    // Room, or an error the next write reports.
    if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) return true;
    if (ready == 0) return false;
  }
}

}  // namespace platform
