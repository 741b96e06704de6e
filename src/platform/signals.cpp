#include "platform/signals.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/signalfd.h>

namespace platform {
namespace {

constexpr std::array kEventSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCONT};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

sigset_t EventSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEventSignals) sigaddset(&set, s);
  return set;
}

// A crash handler cannot be given its data any other way: this is written by the main thread
// only, before the handlers can need it, and read only inside them.
struct CrashState {
  volatile sig_atomic_t armed = 0;
  int outputFd = -1;
  int terminalFd = -1;
  termios saved{};
  std::array<char, CrashRestore::kMaxRestoreBytes> bytes{};
  std::size_t length = 0;
};
CrashState crashState;

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// The signal's own default action again (async-signal-safe).
void RestoreDefaultAction(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
}

// Async-signal-safe calls only: write, tcsetattr, sigaction, raise.
void OnCrash(int signal) {
  if (crashState.armed != 0) {
    crashState.armed = 0;
    WriteAll(crashState.outputFd, crashState.bytes.data(), crashState.length);
    if (crashState.terminalFd >= 0) ::tcsetattr(crashState.terminalFd, TCSANOW, &crashState.saved);
  }
  RestoreDefaultAction(signal);
  ::raise(signal);
}

void InstallCrashHandlers() {
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int s : kCrashSignals) ::sigaction(s, &action, nullptr);
}

}  // namespace

SignalEvents::SignalEvents() {
  const sigset_t set = EventSet();
  if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigprocmask");
  fd_ = UniqueFd(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
  if (!fd_) throw std::system_error(errno, std::generic_category(), "signalfd");
  InstallCrashHandlers();
}

SignalEvents::~SignalEvents() {
  // Signals nobody will handle now are dropped, not delivered with their default action.
  while (Next()) {
  }
  fd_.reset();
  const sigset_t set = EventSet();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::optional<int> SignalEvents::Next() {
  signalfd_siginfo info{};
  for (;;) {
    const ssize_t n = ::read(fd_.get(), &info, sizeof info);
    if (n == static_cast<ssize_t>(sizeof info)) return static_cast<int>(info.ssi_signo);
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

int SignalEvents::PendingTermination() const {
  sigset_t pending;
  sigemptyset(&pending);
  if (::sigpending(&pending) != 0) return 0;
  for (const int s : {SIGTERM, SIGHUP, SIGQUIT})
    if (sigismember(&pending, s) == 1) return s;
  return 0;
}

void SignalEvents::ReRaise(int signal) {
  RestoreDefaultAction(signal);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::raise(signal);  // stays pending while blocked ...
  ::sigprocmask(SIG_UNBLOCK, &one, nullptr);  // ... and is delivered here
  std::_Exit(128 + signal);  // a signal whose default action is to ignore it
}

void ArmCrashRestore(const CrashRestore& restore) {
  crashState.armed = 0;
  crashState.outputFd = restore.outputFd;
  crashState.terminalFd = restore.terminalFd;
  crashState.saved = restore.saved;
  crashState.length = std::min(restore.restoreBytes.size(), crashState.bytes.size());
  std::copy_n(restore.restoreBytes.data(), crashState.length, crashState.bytes.data());
  crashState.armed = 1;
}

void DisarmCrashRestore() { crashState.armed = 0; }

}  // namespace platform
