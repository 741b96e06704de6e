#pragma once
// The signals the program handles. Every signal whose default action would end or stop the
// program, and the resize and continue signals, are blocked and read from a signalfd, so they
// arrive as events in the key wait, never in the middle of other work: the program then gives
// the terminal back before it ends or stops. Crash signals restore the terminal and re-raise,
// on an alternate stack (a stack overflow included); one sent by another process is no crash
// and ends the program as SIGTERM does.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <termios.h>

#include "platform/unique_fd.hpp"

namespace platform {

// What a signal asks of the program.
enum class SignalKind : unsigned char {
  Interrupt,  // SIGINT: Ctrl+Break
  Terminate,  // finish the printer's list, give the terminal back, end by the signal
  Stop,       // give the terminal back, stop; take it again when continued
  Continue,   // continued after a stop: take the terminal again and repaint
  Resize,     // the terminal has a new size
  Other,
};

SignalKind KindOf(int signal);

// What each kind of signal makes a wait do: the one place where waiting signals are taken apart.
class SignalActions {
 public:
  virtual void Interrupt() = 0;
  virtual void Terminate(int signal) = 0;
  virtual void Stop(int signal) = 0;
  virtual void Resize() = 0;
  virtual void Continue() = 0;

 protected:
  ~SignalActions() = default;
};

class SignalEvents {
 public:
  // Blocks the handled signals and opens the descriptors they are read from.
  SignalEvents();
  ~SignalEvents();
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;

  // Readable while a signal is waiting.
  int fd() const { return fd_.get(); }
  // Readable while a termination or stop signal is waiting: never read, only watched by waits
  // that must give way to those signals (a frame waiting for the terminal to take its bytes).
  int urgentFd() const { return urgent_.get(); }
  // The next waiting signal, if any; never waits. A SIGPIPE or SIGXFSZ that the program's own
  // write raised is skipped: that write has met its error and reports it.
  std::optional<int> Next();
  // Takes every waiting signal, in order, to what its kind asks of `actions`.
  void Dispatch(SignalActions& actions);
  // A termination signal that has arrived and not been read yet, without taking it: long
  // waits outside the key wait (the printing system) look here to give up in time. 0 when
  // there is none.
  int PendingTermination() const;

  // Ends the process by `signal` with its default action, as if it had never been handled.
  [[noreturn]] static void ReRaise(int signal);
  // Stops the process by the stop signal `signal` as if it had never been handled, and
  // returns when it is continued: true then; false when the stop did not happen (a process
  // group without a shell to continue it ignores stop signals).
  static bool StopByDefault(int signal);

 private:
  static constexpr std::size_t kAlternateStackSize = 64 * 1024;
  std::vector<char> alternateStack_;
  UniqueFd fd_;
  UniqueFd urgent_;
};

// What a crash signal handler does before the signal is raised again: the bytes that give the
// terminal back its modes and the saved terminal settings. Written only from the main thread
// while no crash handler can run on its behalf; read only by the handler. Every write is a
// single attempt: the handler never waits for a terminal that does not read.
struct CrashRestore {
  int outputFd = -1;
  std::string_view restoreBytes;  // to outputFd; copied when armed; at most kMaxRestoreBytes
  int keyboardFd = -1;            // the keyboard's terminal when it is not outputFd's
  std::string_view keyboardBytes;  // to keyboardFd, or after restoreBytes to outputFd
  int terminalFd = -1;  // -1: no terminal settings to restore
  termios saved{};
  static constexpr std::size_t kMaxRestoreBytes = 128;
};

// Installs the crash handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) with what they restore;
// Disarm() leaves the handlers doing nothing but re-raising.
void ArmCrashRestore(const CrashRestore& restore);
void DisarmCrashRestore();

}  // namespace platform
