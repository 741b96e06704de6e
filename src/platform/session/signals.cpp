#include "platform/session/signals.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {
namespace {

// Signals whose default action ends the process, other than the crash signals. The real-time
// signals end it too; glibc keeps the first few below SIGRTMIN for itself.
constexpr std::array kTerminationSignals{
    SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF, SIGXCPU,   SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A write to a closed pipe or past the file size limit raises these as well as failing; the
// failed write is what counts.
bool RaisedByWrites(int signal) { return signal == SIGPIPE || signal == SIGXFSZ; }

bool RealTime(int signal) { return signal >= SIGRTMIN && signal <= SIGRTMAX; }

// The signals a wait for the terminal gives way to: every one that ends or stops the program.
// (A SIGPIPE or SIGXFSZ of the program's own write comes with that write's error, which ends
// the wait anyway.)
sigset_t UrgentSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kTerminationSignals) sigaddset(&set, s);
  for (const int s : kStopSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  return set;
}

// Every signal read as an event: the urgent ones, Ctrl+C's, a resize and a continue.
sigset_t EventSet() {
  sigset_t set = UrgentSet();
  for (const int s : {SIGINT, SIGWINCH, SIGCONT}) sigaddset(&set, s);
  return set;
}

// A crash signal sent by another process (kill, sigqueue) is no crash: the handler passes it
// on as this real-time signal, carrying the crash signal, to be read with the others.
int ForwardingSignal() { return SIGRTMAX; }

bool SentFromOutside(const siginfo_t* info) {
  return info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
}

// A crash handler cannot be given its data any other way: this is written by the main thread
// only, before the handlers can need it, and read only inside them.
struct CrashState {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t forwarded = 0;  // the crash signal sent from outside, passed on
  int outputFd = -1;
  int keyboardFd = -1;
  int terminalFd = -1;
  termios saved{};
  std::array<char, CrashRestore::kMaxRestoreBytes> bytes{};
  std::size_t length = 0;
  std::array<char, CrashRestore::kMaxRestoreBytes> keyboardBytes{};
  std::size_t keyboardLength = 0;
};
CrashState crashState;

// One attempt for each part: what the terminal does not take is dropped.
void WriteOnce(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// The signal's own default action again, the action it had kept in `previous` when given
// (async-signal-safe).
void RestoreDefaultAction(int signal, struct sigaction* previous = nullptr) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, previous);
}

// What a crash leaves on standard error (a fixed text: nothing in a crash handler may format).
std::string_view CrashMessage(int signal) {
  switch (signal) {
    case SIGSEGV: return "tallycraftwork: crashed (SIGSEGV: a bad memory access, or the stack ran out)\n";
    case SIGBUS: return "tallycraftwork: crashed (SIGBUS: a bad memory access)\n";
    case SIGFPE: return "tallycraftwork: crashed (SIGFPE: an arithmetic fault)\n";
    case SIGILL: return "tallycraftwork: crashed (SIGILL: an illegal instruction)\n";
    case SIGABRT: return "tallycraftwork: crashed (SIGABRT: aborted)\n";
    default: return "tallycraftwork: crashed\n";
  }
}

// Async-signal-safe calls only: write, tcsetattr, sigaction, raise, sigqueue.
void OnCrash(int signal, siginfo_t* info, void* /*context*/) {
  if (SentFromOutside(info)) {
    crashState.forwarded = signal;
    sigval value{};
    value.sival_int = signal;
    if (::sigqueue(::getpid(), ForwardingSignal(), value) == 0) return;
  }
  WriteOnce(STDERR_FILENO, CrashMessage(signal).data(), CrashMessage(signal).size());
  if (crashState.armed != 0) {
    crashState.armed = 0;
    WriteOnce(crashState.outputFd, crashState.bytes.data(), crashState.length);
    WriteOnce(crashState.keyboardFd >= 0 ? crashState.keyboardFd : crashState.outputFd,
              crashState.keyboardBytes.data(), crashState.keyboardLength);
    if (crashState.terminalFd >= 0) ::tcsetattr(crashState.terminalFd, TCSANOW, &crashState.saved);
  }
  RestoreDefaultAction(signal);
  ::raise(signal);
}

void InstallCrashHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  sigemptyset(&action.sa_mask);
  // On the alternate stack: a stack overflow is a crash too. The handler sets the default
  // action itself before a real crash raises the signal again.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  for (const int s : kCrashSignals) ::sigaction(s, &action, nullptr);
}

UniqueFd OpenSignalFd(const sigset_t& set) {
  UniqueFd fd(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
  if (!fd) throw std::system_error(errno, std::generic_category(), "signalfd");
  return fd;
}

std::size_t CopyBytes(std::string_view from, std::array<char, CrashRestore::kMaxRestoreBytes>& to) {
  const std::size_t length = std::min(from.size(), to.size());
  std::copy_n(from.data(), length, to.data());
  return length;
}

}  // namespace

SignalKind KindOf(int signal) {
  switch (signal) {
    case SIGINT: return SignalKind::Interrupt;
    case SIGWINCH: return SignalKind::Resize;
    case SIGCONT: return SignalKind::Continue;
    default: break;
  }
  if (std::find(kStopSignals.begin(), kStopSignals.end(), signal) != kStopSignals.end()) return SignalKind::Stop;
  // A crash signal reaches the waits only when another process sent it (the crash handler
  // passes it on): it ends the program as a termination signal does.
  if (RealTime(signal) ||
      std::find(kTerminationSignals.begin(), kTerminationSignals.end(), signal) != kTerminationSignals.end() ||
      std::find(kCrashSignals.begin(), kCrashSignals.end(), signal) != kCrashSignals.end())
    return SignalKind::Terminate;
  return SignalKind::Other;
}

SignalEvents::SignalEvents() : alternateStack_(kAlternateStackSize) {
  stack_t stack{};
  stack.ss_sp = alternateStack_.data();
  stack.ss_size = alternateStack_.size();
  if (::sigaltstack(&stack, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigaltstack");
  const sigset_t set = EventSet();
  if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigprocmask");
  fd_ = OpenSignalFd(set);
  urgent_ = OpenSignalFd(UrgentSet());
  InstallCrashHandlers();
}

SignalEvents::~SignalEvents() {
  // Signals nobody will handle now are dropped, not delivered with their default action.
  while (Next()) {
  }
  fd_.reset();
  urgent_.reset();
  const sigset_t set = EventSet();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  stack_t none{};
  none.ss_flags = SS_DISABLE;
  ::sigaltstack(&none, nullptr);
}

std::optional<int> SignalEvents::Next() {
  signalfd_siginfo info{};
  for (;;) {
    const ssize_t n = ::read(fd_.get(), &info, sizeof info);
    if (n == static_cast<ssize_t>(sizeof info)) {
      int signal = static_cast<int>(info.ssi_signo);
      if (signal == ForwardingSignal() && info.ssi_code == SI_QUEUE &&
          info.ssi_pid == static_cast<std::uint32_t>(::getpid())) {
        signal = info.ssi_int;  // a crash signal from outside, passed on by its handler
        crashState.forwarded = 0;
      }
      if (RaisedByWrites(signal) && info.ssi_pid == static_cast<std::uint32_t>(::getpid())) continue;
      return signal;
    }
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

void SignalEvents::Dispatch(SignalActions& actions) {
  while (const auto signal = Next()) {
    switch (KindOf(*signal)) {
      case SignalKind::Interrupt: actions.Interrupt(); break;
      case SignalKind::Terminate: actions.Terminate(*signal); break;
      case SignalKind::Stop: actions.Stop(*signal); break;
      case SignalKind::Resize: actions.Resize(); break;
      case SignalKind::Continue: actions.Continue(); break;
      case SignalKind::Other: break;
    }
  }
}

int SignalEvents::PendingTermination() const {
  sigset_t pending;
  sigemptyset(&pending);
  if (::sigpending(&pending) != 0) return 0;
  for (const int s : kTerminationSignals)
    if (!RaisedByWrites(s) && sigismember(&pending, s) == 1) return s;
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    if (sigismember(&pending, s) != 1) continue;
    if (s == ForwardingSignal() && crashState.forwarded != 0) return crashState.forwarded;
    return s;
  }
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

bool SignalEvents::StopByDefault(int signal) {
  struct sigaction previous {};
  RestoreDefaultAction(signal, &previous);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::raise(signal);                            // pending while blocked ...
  ::sigprocmask(SIG_UNBLOCK, &one, nullptr);  // ... delivered: the process stops here
  ::sigprocmask(SIG_BLOCK, &one, nullptr);
  ::sigaction(signal, &previous, nullptr);
  // Whatever continued the process sent SIGCONT, which waits (blocked) to be read: it is taken
  // here, as the continue that belongs to this stop.
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  const timespec now{};
  return ::sigtimedwait(&cont, nullptr, &now) == SIGCONT;
}

void ArmCrashRestore(const CrashRestore& restore) {
  crashState.armed = 0;
  crashState.outputFd = restore.outputFd;
  crashState.keyboardFd = restore.keyboardFd;
  crashState.terminalFd = restore.terminalFd;
  crashState.saved = restore.saved;
  crashState.length = CopyBytes(restore.restoreBytes, crashState.bytes);
  crashState.keyboardLength = CopyBytes(restore.keyboardBytes, crashState.keyboardBytes);
  crashState.armed = 1;
}

void DisarmCrashRestore() { crashState.armed = 0; }

}  // namespace platform
