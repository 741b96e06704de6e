#include "platform/printing/character_printer.hpp"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.hpp"

namespace platform {

using console::PrinterFailure;

namespace {

// A parallel port's poll() always says "ready": a byte refused after such an answer is
// retried after this pause rather than in a busy loop.
constexpr std::chrono::milliseconds kRetryPause{10};
// Waits are cut into slices so that the patience is checked often.
constexpr std::chrono::milliseconds kLongestPoll{100};

}  // namespace

CharacterPrinter::CharacterPrinter(std::string path, std::chrono::milliseconds patience)
    : path_(std::move(path)), patience_(patience) {}

CharacterPrinter::~CharacterPrinter() { Close(); }

std::optional<PrinterFailure> CharacterPrinter::Open() {
  if (fd_) return std::nullopt;
  // Non-blocking, so a printer that does not answer cannot hold the program beyond the
  // patience; no controlling terminal, so a serial or terminal device cannot take over.
  UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return PrinterFailure::DeviceUnavailable;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISCHR(status.st_mode)) return PrinterFailure::DeviceUnavailable;
  termios modes{};
  if (::isatty(fd.get()) && ::tcgetattr(fd.get(), &modes) == 0) {
    // Raw: nothing on the way may translate, expand or swallow a byte.
    termios raw = modes;
    ::cfmakeraw(&raw);
    if (::tcsetattr(fd.get(), TCSANOW, &raw) == 0) savedModes_ = modes;
  }
  fd_ = std::move(fd);
  return std::nullopt;
}

std::optional<PrinterFailure> CharacterPrinter::Write(std::uint8_t byte) {
  if (!fd_) return PrinterFailure::DeviceUnavailable;
  // The patience runs from the last byte the printer took, that is from this call.
  const Clock::time_point giveUp = Clock::now() + patience_;
  bool pollSaidReady = false;
  for (;;) {
    const ssize_t written = ::write(fd_.get(), &byte, 1);
    if (written == 1) return std::nullopt;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Classify(errno);
    if (pollSaidReady) std::this_thread::sleep_for(kRetryPause);
    if (Clock::now() >= giveUp) return PrinterFailure::DeviceTimeout;
    const int wait = std::min(MillisecondsUntil(giveUp), static_cast<int>(kLongestPoll.count()));
    pollfd ready{fd_.get(), POLLOUT, 0};
    pollSaidReady = ::poll(&ready, 1, wait) > 0 && (ready.revents & POLLOUT) != 0;
  }
}

void CharacterPrinter::Close() {
  if (!fd_) return;
  if (savedModes_) ::tcsetattr(fd_.get(), TCSANOW, &*savedModes_);
  savedModes_.reset();
  fd_.reset();
}

PrinterFailure CharacterPrinter::Classify(int error) const {
  switch (error) {
    case ENOSPC: return PrinterFailure::OutOfPaper;
    case ENODEV:
    case ENXIO:
    case ENOENT:
    case EACCES: return PrinterFailure::DeviceUnavailable;
    case EIO: break;
    default: return PrinterFailure::DeviceIoError;
  }
  // The port's status lines tell an I/O error apart; without them it is a write fault.
  int status = 0;
  if (::ioctl(fd_.get(), LPGETSTATUS, &status) != 0) return PrinterFailure::DeviceFault;
  if ((status & LP_POUTPA) != 0) return PrinterFailure::OutOfPaper;
  if ((status & LP_PSELECD) == 0) return PrinterFailure::DeviceTimeout;
  return PrinterFailure::DeviceFault;  // the error line, or no condition shown
}

}  // namespace platform
