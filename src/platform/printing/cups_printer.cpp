#include "platform/printing/cups_printer.hpp"

#include <cerrno>
#include <ctime>

#include "platform/clock.hpp"
#include "platform/printing/queue_state.hpp"

namespace platform {

using console::PrinterFailure;
using GaveUp = CupsExchange::GaveUp;

CupsPrinter::CupsPrinter() : CupsPrinter(Settings{}) {}

CupsPrinter::CupsPrinter(Settings settings) : settings_(std::move(settings)) {}

CupsPrinter::~CupsPrinter() { Close(); }

bool CupsPrinter::raw() const { return IsRawQueue({.makeAndModel = Option("printer-make-and-model")}); }

std::optional<PrinterFailure> CupsPrinter::Open() {
  if (dest_) return std::nullopt;
  if (!cups_) cups_ = CupsLibrary::Load(settings_.library);
  if (!cups_) return PrinterFailure::DeviceUnavailable;
  CupsExchange exchange(*cups_, settings_.patience, settings_.pendingSignal);
  CupsDest dest(exchange.Connect() ? cups_->cupsGetNamedDest(exchange.http(), nullptr, nullptr) : nullptr,
                CupsDestFree{cups_.get()});
  if (exchange.gaveUp() == GaveUp::ForSignal) return StopForSignal(exchange.signal());
  if (!dest) {
    return exchange.gaveUp() == GaveUp::AtDeadline ? PrinterFailure::DeviceTimeout : PrinterFailure::DeviceUnavailable;
  }
  // A printer that answers in part may still give a destination after the deadline.
  dest_ = std::move(dest);
  destination_ = dest_->name;
  if (exchange.gaveUp() == GaveUp::AtDeadline) return PrinterFailure::DeviceTimeout;
  destFresh_ = true;
  return std::nullopt;
}

std::optional<PrinterFailure> CupsPrinter::Write(std::uint8_t byte) {
  if (!dest_) return PrinterFailure::DeviceUnavailable;
  if (!listStarted_) {
    if (const auto failure = CheckQueue()) return failure;
    listStarted_ = true;
    if (settings_.keptLists != nullptr && list_.empty()) {
      kept_ = settings_.keptLists->Start(dest_->name, dest_->instance == nullptr ? "" : dest_->instance, jobName_,
                                         static_cast<std::int64_t>(std::time(nullptr)));
      keptBytes_ = 0;
    }
  }
  list_.push_back(static_cast<char>(byte));
  if (byte == '\n') KeepLines();
  return std::nullopt;
}

std::optional<PrinterFailure> CupsPrinter::EndJob() {
  listStarted_ = false;
  if (list_.empty()) return std::nullopt;
  const Submission submission = SubmitKept(settings_.patience, true);
  if (submission.signal != 0) return StopForSignal(submission.signal);  // Close tries the list once more
  list_.clear();
  return submission.failure;
}

void CupsPrinter::NameJob(std::string_view name) { jobName_ = name.empty() ? kDefaultJobName : name; }

void CupsPrinter::Close() {
  // What was printed so far is a complete list: submit it so that it is not lost. When the
  // program ends by a signal, the printing system gets only a last short chance.
  if (!list_.empty() && dest_) {
    const bool hurry = endingBySignal_ || (settings_.pendingSignal && settings_.pendingSignal() != 0);
    static_cast<void>(SubmitKept(hurry ? kLastChance : settings_.patience, !hurry));
  }
  kept_.reset();  // what CUPS did not take stays on disk
  list_.clear();
  listStarted_ = false;
  dest_.reset();
}

std::optional<PrinterFailure> CupsPrinter::CheckQueue() {
  if (!destFresh_) {
    CupsExchange exchange(*cups_, settings_.patience, settings_.pendingSignal);
    CupsDest dest(exchange.Connect() ? cups_->cupsGetNamedDest(exchange.http(), dest_->name, dest_->instance)
                                     : nullptr,
                  CupsDestFree{cups_.get()});
    if (exchange.gaveUp() == GaveUp::ForSignal) return StopForSignal(exchange.signal());
    if (exchange.gaveUp() == GaveUp::AtDeadline) return PrinterFailure::DeviceTimeout;
    if (exchange.http() == nullptr) return PrinterFailure::DeviceIoError;  // the server went away
    if (!dest) return PrinterFailure::DeviceUnavailable;                    // and the queue with it
    dest_ = std::move(dest);
  }
  destFresh_ = false;
  return FailureOfDest();
}

std::optional<PrinterFailure> CupsPrinter::FailureOfDest() const {
  return FailureOfState({.accepting = Option("printer-is-accepting-jobs"),
                         .state = Option("printer-state"),
                         .reasons = Option("printer-state-reasons")});
}

std::string_view CupsPrinter::Option(const char* name) const {
  if (!dest_) return {};
  return DestOption(*cups_, *dest_, name);
}

void CupsPrinter::KeepLines() {
  if (!kept_) return;
  const std::size_t end = list_.size();
  if (end <= keptBytes_) return;
  if (!kept_->Append(KeptRecord::Line, std::string_view(list_).substr(keptBytes_, end - keptBytes_))) {
    settings_.keptLists->ReportNotKept(errno);
    GiveUpKeeping();
    return;
  }
  keptBytes_ = end;
}

void CupsPrinter::GiveUpKeeping() {
  // A file that does not hold the whole list must never be sent by a later start.
  if (kept_) kept_->Remove();
  kept_.reset();
}

Submission CupsPrinter::SubmitKept(std::chrono::milliseconds patience, bool heedSignals) {
  KeepLines();
  if (!inFlight_) {
    // From here the server may take the job though its answer is lost: a later start looks for
    // it before sending the list again.
    if (kept_ && !kept_->Append(KeptRecord::Submitted, std::to_string(std::time(nullptr)) + " " + jobName_)) {
      settings_.keptLists->ReportNotKept(errno);
      GiveUpKeeping();
    }
    inFlight_ = std::make_unique<BackgroundSubmission>(cups_, dest_.get(), jobName_, list_, raw(), patience);
  }
  // A last chance ends when it says; otherwise the submission's own waits end it.
  const auto waited = inFlight_->Wait(Clock::now() + patience + (heedSignals ? kSubmissionSlack : Clock::duration{}),
                                      heedSignals ? settings_.pendingSignal : PendingSignal());
  if (waited.signal != 0) return Submission{PrinterFailure::DeviceIoError, waited.signal};  // still under way
  if (!waited.outcome) inFlight_->Abandon();
  inFlight_.reset();
  const Submission submission = waited.outcome.value_or(Submission{PrinterFailure::DeviceIoError, 0});
  if (!submission.failure) {
    GiveUpKeeping();
  } else if (kept_) {
    settings_.keptLists->report().Add("a price list for " + destination_ +
                                      " could not be printed and is kept for the next start in " +
                                      kept_->path().string());
    // Kept on disk: the list is done with here, and a later list starts a file of its own.
    kept_.reset();
  }
  return submission;
}

PrinterFailure CupsPrinter::StopForSignal(int signal) {
  endingBySignal_ = true;
  stopSignal_ = signal;
  return PrinterFailure::Stopped;
}

}  // namespace platform
