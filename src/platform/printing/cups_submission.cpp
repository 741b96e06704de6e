#include "platform/printing/cups_submission.hpp"

#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include "platform/printing/cups_exchange.hpp"
#include "platform/printing/printed_text.hpp"

namespace platform {

using console::PrinterFailure;
using GaveUp = CupsExchange::GaveUp;

namespace {

// A printer that renders text gets 12 characters per inch, so that 80 fit on A4 and Letter with
// room for any printer's margins, and 7 lines per inch, which keeps the glyphs' proportions.
constexpr const char* kTextFormat = "text/plain;charset=utf-8";
constexpr std::pair<const char*, const char*> kTextOptions[] = {{"cpi", "12"}, {"lpi", "7"}};
// A third of an inch, in points, all round the page of a queue that claims the whole of it: the
// glyphs' own overhang stays inside a quarter of an inch, and 80 columns still fit on A4.
constexpr std::pair<const char*, const char*> kPageMargins[] = {
    {"page-left", "24"}, {"page-right", "24"}, {"page-top", "24"}, {"page-bottom", "24"}};
// The server's clock and this one may differ by a little.
constexpr std::int64_t kClockSlack = 5;

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// Whether the destination's default medium has no margins at all.
bool WholePagePrintable(const CupsLibrary& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  cups_size_t size{};
  if (cups.cupsGetDestMediaDefault(http, dest, info, 0, &size) == 0) return false;
  return size.left == 0 && size.right == 0 && size.top == 0 && size.bottom == 0;
}

// The options for a text queue: the pitch, and margins when the queue's default medium has
// none (`wholePage`).
std::vector<std::pair<const char*, const char*>> TextJobOptions(bool wholePage) {
  std::vector<std::pair<const char*, const char*>> options(std::begin(kTextOptions), std::end(kTextOptions));
  if (wholePage) options.insert(options.end(), std::begin(kPageMargins), std::end(kPageMargins));
  return options;
}

}  // namespace

Submission SubmitList(const CupsLibrary& cups, cups_dest_t* dest, const ListJob& job, std::chrono::milliseconds patience,
                      PendingSignal pendingSignal, const std::function<void()>& reached) {
  CupsExchange exchange(cups, patience, std::move(pendingSignal));
  const auto outcome = [&exchange](bool done) {
    if (exchange.gaveUp() == GaveUp::ForSignal) return Submission{PrinterFailure::DeviceIoError, exchange.signal()};
    // A wait given up makes whatever a call returned afterwards meaningless.
    if (!done || exchange.gaveUp() != GaveUp::No) return Submission{PrinterFailure::DeviceIoError, 0};
    return Submission{};
  };
  if (!exchange.Connect()) return outcome(false);
  http_t* http = exchange.http();
  const std::unique_ptr<cups_dinfo_t, decltype(cups.cupsFreeDestInfo)> info(cups.cupsCopyDestInfo(http, dest),
                                                                            cups.cupsFreeDestInfo);
  if (!info || exchange.gaveUp() != GaveUp::No) return outcome(false);

  cups_option_t* options = nullptr;
  int optionCount = 0;
  if (!job.raw) {
    for (const auto& [name, value] : TextJobOptions(WholePagePrintable(cups, http, dest, info.get())))
      optionCount = cups.cupsAddOption(name, value, optionCount, &options);
  }
  if (exchange.gaveUp() != GaveUp::No) {
    cups.cupsFreeOptions(optionCount, options);
    return outcome(false);
  }
  if (reached) reached();
  const std::string title(job.title);
  int id = 0;
  const ipp_status_t created = cups.cupsCreateDestJob(http, dest, info.get(), &id, title.c_str(), optionCount, options);
  cups.cupsFreeOptions(optionCount, options);
  if (!Succeeded(created) || id == 0 || exchange.gaveUp() != GaveUp::No) return outcome(false);

  const std::string document = job.raw ? std::string(job.bytes) : PrintedText(job.bytes);
  const bool sent =
      cups.cupsStartDestDocument(http, dest, info.get(), id, title.c_str(), job.raw ? CUPS_FORMAT_RAW : kTextFormat, 0,
                                 nullptr, 1) == HTTP_STATUS_CONTINUE &&
      cups.cupsWriteRequestData(http, document.data(), document.size()) == HTTP_STATUS_CONTINUE &&
      Succeeded(cups.cupsFinishDestDocument(http, dest, info.get())) && exchange.gaveUp() == GaveUp::No;
  if (!sent && exchange.gaveUp() == GaveUp::No) {
    // Refused: the job the queue holds without its document is of no use to anyone.
    cups.cupsCancelDestJob(http, dest, id);
  }
  return outcome(sent);
}

BackgroundSubmission::BackgroundSubmission(std::shared_ptr<const CupsLibrary> cups, const cups_dest_t* dest,
                                           std::string title, std::string bytes, bool raw,
                                           std::chrono::milliseconds patience)
    : shared_(std::make_shared<Shared>()) {
  cups_dest_t* copy = nullptr;
  const int count = cups->cupsCopyDest(const_cast<cups_dest_t*>(dest), 0, &copy);
  std::thread([cups = std::move(cups), copy, count, title = std::move(title), bytes = std::move(bytes), raw, patience,
               shared = shared_] {
    Submission outcome{console::PrinterFailure::DeviceIoError, 0};
    if (copy != nullptr) {
      outcome = SubmitList(*cups, copy, ListJob{.title = title, .bytes = bytes, .raw = raw}, patience,
                           [&shared] { return shared->abandoned ? SIGTERM : 0; });
      cups->cupsFreeDests(count, copy);
    }
    const std::lock_guard lock(shared->mutex);
    shared->outcome = outcome;
    shared->ended.notify_all();
  }).detach();
}

BackgroundSubmission::Waited BackgroundSubmission::Wait(Clock::time_point deadline, const PendingSignal& pendingSignal) {
  constexpr auto kStep = std::chrono::milliseconds(20);
  std::unique_lock lock(shared_->mutex);
  for (;;) {
    if (shared_->outcome) return {shared_->outcome, 0};
    if (pendingSignal) {
      lock.unlock();
      const int signal = pendingSignal();
      lock.lock();
      if (signal != 0 && !shared_->outcome) return {std::nullopt, signal};
    }
    const auto now = Clock::now();
    if (now >= deadline) return {shared_->outcome, 0};
    shared_->ended.wait_for(lock, std::min<Clock::duration>(kStep, deadline - now));
  }
}

void BackgroundSubmission::Abandon() { shared_->abandoned = true; }

std::optional<bool> HoldsJob(const CupsLibrary& cups, const char* destination, std::span<const KeptSubmission> submissions,
                             std::chrono::milliseconds patience, PendingSignal pendingSignal) {
  CupsExchange exchange(cups, patience, std::move(pendingSignal));
  if (!exchange.Connect()) return std::nullopt;
  cups_job_t* jobs = nullptr;
  const int count = cups.cupsGetJobs2(exchange.http(), &jobs, destination, 1, CUPS_WHICHJOBS_ALL);
  const std::unique_ptr<cups_job_t, std::function<void(cups_job_t*)>> owned(
      jobs, [&cups, count](cups_job_t* j) { cups.cupsFreeJobs(count, j); });
  if (count < 0 || exchange.gaveUp() != GaveUp::No) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    const cups_job_t& job = jobs[i];
    if (job.title == nullptr || job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED) continue;
    for (const KeptSubmission& submission : submissions)
      if (submission.title == job.title && static_cast<std::int64_t>(job.creation_time) + kClockSlack >= submission.at)
        return true;
  }
  return false;
}

}  // namespace platform
