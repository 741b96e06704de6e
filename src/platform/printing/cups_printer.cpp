#include "platform/printing/cups_printer.hpp"

#include "platform/printing/printed_text.hpp"
#include "platform/printing/queue_state.hpp"

namespace platform {

using console::PrinterFailure;
using GaveUp = CupsExchange::GaveUp;

namespace {

// A printer that renders text gets 12 characters per inch, so that 80 fit on A4 and Letter with
// room for any printer's margins, and 7 lines per inch, which keeps the glyphs' proportions.
constexpr const char* kTextFormat = "text/plain;charset=utf-8";
constexpr std::pair<const char*, const char*> kTextOptions[] = {{"cpi", "12"}, {"lpi", "7"}};

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

}  // namespace

CupsPrinter::CupsPrinter() : CupsPrinter(Settings{}) {}

CupsPrinter::CupsPrinter(Settings settings) : settings_(std::move(settings)) {}

CupsPrinter::~CupsPrinter() { Close(); }

bool CupsPrinter::raw() const { return IsRawQueue({.makeAndModel = Option("printer-make-and-model")}); }

std::optional<PrinterFailure> CupsPrinter::Open() {
  if (dest_) return std::nullopt;
  if (!cups_) cups_ = CupsLibrary::Load(settings_.library);
  if (!cups_) return PrinterFailure::DeviceUnavailable;
  CupsExchange exchange(*cups_, settings_.patience, settings_.pendingSignal);
  cups_dest_t* dest = exchange.Connect() ? cups_->cupsGetNamedDest(exchange.http(), nullptr, nullptr) : nullptr;
  if (exchange.gaveUp() == GaveUp::ForSignal) {
    if (dest != nullptr) cups_->cupsFreeDests(1, dest);
    return StopForSignal(exchange.signal());
  }
  if (dest == nullptr) {
    return exchange.gaveUp() == GaveUp::AtDeadline ? PrinterFailure::DeviceTimeout : PrinterFailure::DeviceUnavailable;
  }
  // A printer that answers in part may still give a destination after the deadline.
  dest_ = Dest(dest, DestFree{cups_.get()});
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
  }
  list_.push_back(static_cast<char>(byte));
  return std::nullopt;
}

std::optional<PrinterFailure> CupsPrinter::EndJob() {
  listStarted_ = false;
  if (list_.empty()) return std::nullopt;
  const Submission submission = Submit(list_, settings_.patience, true);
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
    static_cast<void>(Submit(list_, hurry ? kLastChance : settings_.patience, !hurry));
  }
  list_.clear();
  listStarted_ = false;
  dest_.reset();
}

std::optional<PrinterFailure> CupsPrinter::CheckQueue() {
  if (!destFresh_) {
    CupsExchange exchange(*cups_, settings_.patience, settings_.pendingSignal);
    cups_dest_t* dest = exchange.Connect() ? cups_->cupsGetNamedDest(exchange.http(), dest_->name, dest_->instance)
                                           : nullptr;
    if (exchange.gaveUp() == GaveUp::ForSignal) {
      if (dest != nullptr) cups_->cupsFreeDests(1, dest);
      return StopForSignal(exchange.signal());
    }
    if (exchange.gaveUp() == GaveUp::AtDeadline) {
      if (dest != nullptr) cups_->cupsFreeDests(1, dest);
      return PrinterFailure::DeviceTimeout;
    }
    if (exchange.http() == nullptr) return PrinterFailure::DeviceIoError;  // the server went away
    if (dest == nullptr) return PrinterFailure::DeviceUnavailable;       // and the queue with it
    dest_ = Dest(dest, DestFree{cups_.get()});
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
  const char* value = cups_->cupsGetOption(name, dest_->num_options, dest_->options);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

CupsPrinter::Submission CupsPrinter::Submit(const std::string& list, std::chrono::milliseconds patience,
                                            bool heedSignals) const {
  CupsExchange exchange(*cups_, patience, heedSignals ? settings_.pendingSignal : PendingSignal());
  const auto outcome = [&exchange](bool done) {
    if (exchange.gaveUp() == GaveUp::ForSignal) return Submission{PrinterFailure::DeviceIoError, exchange.signal()};
    // A wait given up makes whatever a call returned afterwards meaningless.
    if (!done || exchange.gaveUp() != GaveUp::No) return Submission{PrinterFailure::DeviceIoError, 0};
    return Submission{};
  };
  if (!exchange.Connect()) return outcome(false);
  http_t* http = exchange.http();
  const std::unique_ptr<cups_dinfo_t, decltype(cups_->cupsFreeDestInfo)> info(
      cups_->cupsCopyDestInfo(http, dest_.get()), cups_->cupsFreeDestInfo);
  if (!info) return outcome(false);

  const bool rawQueue = raw();
  cups_option_t* options = nullptr;
  int optionCount = 0;
  if (!rawQueue) {
    for (const auto& [name, value] : kTextOptions) optionCount = cups_->cupsAddOption(name, value, optionCount, &options);
  }
  int job = 0;
  const ipp_status_t created =
      cups_->cupsCreateDestJob(http, dest_.get(), info.get(), &job, jobName_.c_str(), optionCount, options);
  cups_->cupsFreeOptions(optionCount, options);
  if (!Succeeded(created) || job == 0 || exchange.gaveUp() != GaveUp::No) return outcome(false);

  const std::string document = rawQueue ? list : PrintedText(list);
  const bool sent =
      cups_->cupsStartDestDocument(http, dest_.get(), info.get(), job, jobName_.c_str(),
                                   rawQueue ? CUPS_FORMAT_RAW : kTextFormat, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
      cups_->cupsWriteRequestData(http, document.data(), document.size()) == HTTP_STATUS_CONTINUE &&
      Succeeded(cups_->cupsFinishDestDocument(http, dest_.get(), info.get())) && exchange.gaveUp() == GaveUp::No;
  if (!sent && exchange.gaveUp() == GaveUp::No) {
    // Refused: the job the queue holds without its document is of no use to anyone.
    cups_->cupsCancelDestJob(http, dest_.get(), job);
  }
  return outcome(sent);
}

PrinterFailure CupsPrinter::StopForSignal(int signal) {
  endingBySignal_ = true;
  stopSignal_ = signal;
  return PrinterFailure::Stopped;
}

}  // namespace platform
