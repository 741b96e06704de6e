#pragma once
// Submitting a whole list to a CUPS destination as one job, as lp would send it: a raw queue
// gets the code-page-437 bytes unchanged, every other queue UTF-8 text at a pitch that fits 80
// characters on A4 and Letter, with page margins where the queue claims the whole page as
// printable (a PDF queue), so the first column survives on a real printer.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"
#include "platform/pending_signal.hpp"
#include "platform/printing/cups_library.hpp"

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

// The options for a text queue: the pitch, and margins when the queue's default medium has
// none (`wholePage`).
std::vector<std::pair<const char*, const char*>> TextJobOptions(bool wholePage);

// `reached`: called once the server has answered the connection, before the job is made (from
// then on it may hold the job even when its answer never comes back).
Submission SubmitList(const CupsLibrary& cups, cups_dest_t* dest, const ListJob& job, std::chrono::milliseconds patience,
                      PendingSignal pendingSignal, const std::function<void()>& reached = {});

// Whether the destination holds a job of this user titled `title`, made at `since` (seconds
// since the epoch) or later, and not canceled or aborted: a list the server took though its
// answer was lost. None when the server did not answer.
std::optional<bool> HoldsJob(const CupsLibrary& cups, const char* destination, std::string_view title,
                             std::int64_t since, std::chrono::milliseconds patience, PendingSignal pendingSignal);

}  // namespace platform
