#pragma once
// One exchange with the printing system: a connection to the CUPS server for one step (finding
// the printer, checking it when a list starts, submitting a list), closed when the step is
// done. Every wait in it, the connect included, ends at the step's deadline, and as soon as a
// termination signal arrives where signals are heeded.
#include <chrono>
#include <cstdint>

#include "platform/printing/cups_library.hpp"
#include "platform/clock.hpp"
#include "platform/pending_signal.hpp"

namespace platform {

class CupsExchange {
 public:
  enum class GaveUp : std::uint8_t { No, AtDeadline, ForSignal };

  // `pendingSignal` empty: signals do not shorten the waits.
  CupsExchange(const CupsLibrary& cups, std::chrono::milliseconds patience, PendingSignal pendingSignal);
  ~CupsExchange();
  CupsExchange(const CupsExchange&) = delete;
  CupsExchange& operator=(const CupsExchange&) = delete;

  // False when the server refused the connection or gave no answer (gaveUp() tells).
  bool Connect();
  http_t* http() const { return http_; }
  // Whether, and why, a wait was given up; once it was, every later wait is given up at once.
  GaveUp gaveUp() const { return gaveUp_; }
  int signal() const { return signal_; }

 private:
  // Whether to go on waiting: no signal and time left.
  bool KeepWaiting();
  static int OnWait(http_t* http, void* exchange);

  const CupsLibrary& cups_;
  Clock::time_point deadline_;
  PendingSignal pendingSignal_;
  http_t* http_ = nullptr;
  GaveUp gaveUp_ = GaveUp::No;
  int signal_ = 0;
};

}  // namespace platform
