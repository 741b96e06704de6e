#pragma once
// Submitting a whole list to a CUPS destination as one job, as lp would send it: a raw queue
// gets the code-page-437 bytes unchanged, every other queue UTF-8 text at a pitch that fits 80
// characters on A4 and Letter, with page margins where the queue claims the whole page as
// printable (a PDF queue), so the first column survives on a real printer.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"
#include "platform/clock.hpp"
#include "platform/pending_signal.hpp"
#include "platform/printing/cups_library.hpp"
#include "platform/printing/kept_list_format.hpp"

namespace platform {

struct ListJob {
  std::string_view title;
  std::string_view bytes;  // the list as printed, in code page 437
  bool raw = false;        // the queue takes the bytes as they are
};

struct Submission {
  std::optional<console::PrinterFailure> failure;
  int signal = 0;  // the termination signal a wait was given up for
};

// `reached`: called once the server has answered the connection, before the job is made (from
// then on it may hold the job even when its answer never comes back).
Submission SubmitList(const CupsLibrary& cups, cups_dest_t* dest, const ListJob& job, std::chrono::milliseconds patience,
                      PendingSignal pendingSignal, const std::function<void()>& reached = {});

// A submission on a thread of its own, so that the program never waits for the printing system
// longer than it wants to: libcups has waits of its own that nothing can cut short (a second for
// each "100 Continue"). Left unfinished, it goes on until its patience ends or the process does.
class BackgroundSubmission {
 public:
  // Starts at once, with copies of the destination and the list.
  BackgroundSubmission(std::shared_ptr<const CupsLibrary> cups, const cups_dest_t* dest, std::string title,
                       std::string bytes, bool raw, std::chrono::milliseconds patience);

  struct Waited {
    std::optional<Submission> outcome;  // when it ended
    int signal = 0;                     // the termination signal the wait gave way to
  };
  // Until it ends, `deadline` passes, or `pendingSignal` (when given) tells of a signal.
  Waited Wait(Clock::time_point deadline, const PendingSignal& pendingSignal);
  // No one waits for it any more: it gives up at its next chance.
  void Abandon();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<Submission> outcome;
    std::atomic<bool> abandoned{false};
  };
  std::shared_ptr<Shared> shared_;
};

// Whether the destination holds a job of this user for one of the submissions: titled as it
// was, made at its time (seconds since the epoch) or later, and not canceled or aborted; a
// list the server took though its answer was lost. None when the server did not answer. One
// question to the server for them all.
std::optional<bool> HoldsJob(const CupsLibrary& cups, const char* destination, std::span<const KeptSubmission> submissions,
                             std::chrono::milliseconds patience, PendingSignal pendingSignal);

}  // namespace platform
