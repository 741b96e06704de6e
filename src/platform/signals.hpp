#pragma once
// The signals the program handles. Termination, interrupt, resize and continue signals are
// blocked and read from a signalfd, so they arrive as events in the key wait, never in the
// middle of other work. Crash signals restore the terminal and re-raise.
#include <cstddef>
#include <optional>
#include <string_view>

#include <termios.h>

#include "platform/unique_fd.hpp"

namespace platform {

class SignalEvents {
 public:
  // Blocks the handled signals and opens the descriptor they are read from.
  SignalEvents();
  ~SignalEvents();
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;

  // Readable while a signal is waiting.
  int fd() const { return fd_.get(); }
  // The next waiting signal, if any; never waits.
  std::optional<int> Next();
  // A termination signal (SIGTERM, SIGHUP, SIGQUIT) that has arrived and not been read yet,
  // without taking it: long waits outside the key wait (the printing system) look here to
  // give up in time. 0 when there is none.
  int PendingTermination() const;

  // Ends the process by `signal` with its default action, as if it had never been handled.
  [[noreturn]] static void ReRaise(int signal);

 private:
  UniqueFd fd_;
};

// What a crash signal handler does before the signal is raised again: the bytes that give the
// terminal back its modes and the saved terminal settings. Written only from the main thread
// while no crash handler can run on its behalf; read only by the handler.
struct CrashRestore {
  int outputFd = -1;
  int terminalFd = -1;  // -1: no terminal settings to restore
  termios saved{};
  std::string_view restoreBytes;  // copied when armed; at most kMaxRestoreBytes
  static constexpr std::size_t kMaxRestoreBytes = 128;
};

// Installs the crash handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) with what they restore;
// Disarm() leaves the handlers doing nothing but re-raising.
void ArmCrashRestore(const CrashRestore& restore);
void DisarmCrashRestore();

}  // namespace platform
