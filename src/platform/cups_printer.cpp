/*
 * Sends bytes to the default CUPS queue as raw jobs over one connection. Open connects and settles
 * the queue's name and URI; the first Write after that checks the queue's state, creates a job and
 * starts its document, and later bytes stream into the same request. EndJob finishes the document,
 * and Close does so too before it drops the connection. The job number tells these steps apart: it
 * is nonzero just while a document is open on the connection.
 */
#include "platform/cups_printer.hpp"

#include <array>

#include <cups/cups.h>

namespace platform {

using console::PrinterFailure;

namespace {

// Bounds the connection attempt in Open, not the requests made afterwards.
constexpr int kConnectTimeoutMs = 30'000;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct IppFree {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppFree>;

// Takes in plain success and the answers that some attributes were ignored, substituted or in
// conflict.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// A state reason without its severity suffix: "media-empty-error" is "media-empty".
std::string_view Keyword(std::string_view reason) {
  for (const std::string_view suffix : {"-error", "-warning", "-report"}) {
    if (reason.ends_with(suffix)) return reason.substr(0, reason.size() - suffix.size());
  }
  return reason;
}

// What the queue's state says before a job goes to it; nothing when it may be printed to.
std::optional<PrinterFailure> FailureOfState(ipp_t* attributes) {
  // A missing attribute counts as accepting; the same leniency holds for the state and its reasons
  // below.
  if (ipp_attribute_t* accepting = ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
      accepting != nullptr && !ippGetBoolean(accepting, 0)) {
    return PrinterFailure::DeviceUnavailable;
  }
  // The reasons come in no fixed order, so they are gathered first and ranked afterwards. A
  // stopped printer that reports "media-empty-error" sets both paperOut and notReady, and the
  // answer is OutOfPaper.
  bool paperOut = false;
  bool notReady = false;
  bool fault = false;
  if (ipp_attribute_t* state = ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM);
      state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    notReady = true;
  }
  if (ipp_attribute_t* reasons = ippFindAttribute(attributes, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      const char* text = ippGetString(reasons, i, nullptr);
      if (text == nullptr) continue;
      const std::string_view reason = text;
      const std::string_view keyword = Keyword(reason);
      if (keyword == "media-empty" || keyword == "media-needed") {
        paperOut = true;
      } else if (keyword == "paused" || keyword == "offline") {
        // This looks at the whole reason, since Keyword has cut the suffix off:
        // "fuser-over-temp-error" is a fault, while "toner-low-warning" does not hold up the job.
        notReady = true;
      } else if (reason.ends_with("-error")) {
        fault = true;
      }
    }
  }
  if (paperOut) return PrinterFailure::OutOfPaper;
  if (notReady) return PrinterFailure::DeviceTimeout;
  if (fault) return PrinterFailure::DeviceFault;
  return std::nullopt;
}

}  // namespace

// Defined here because the header only declares http_t and does without the CUPS headers.
void CupsPrinter::HttpClose::operator()(http_t* http) const { httpClose(http); }

CupsPrinter::CupsPrinter() = default;

CupsPrinter::~CupsPrinter() { Close(); }

std::optional<PrinterFailure> CupsPrinter::Open() {
  // Opening again while connected changes nothing. Below, the connection stays in a local until
  // all has succeeded, so an early return closes it and leaves the printer unopened.
  if (http_) return std::nullopt;
  std::unique_ptr<http_t, HttpClose> http(
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
  if (!http) return PrinterFailure::DeviceUnavailable;
  // The default as the printing system defines it: LPDEST, PRINTER, lpoptions, the server.
  const std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
  if (!dest) return PrinterFailure::DeviceUnavailable;
  destination_ = dest->name;
  if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options)) {
    printerUri_ = uri;
  } else {
    std::array<char, HTTP_MAX_URI> assembled{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, assembled.data(), static_cast<int>(assembled.size()), "ipp", nullptr,
                     "localhost", ippPort(), "/printers/%s", dest->name);
    printerUri_ = assembled.data();
  }
  http_ = std::move(http);
  return std::nullopt;
}

std::optional<PrinterFailure> CupsPrinter::Write(std::uint8_t byte) {
  if (!http_) return PrinterFailure::DeviceUnavailable;
  // The job starts with its first byte, so opening and closing without output creates none. If the
  // start fails job_ stays 0, and the next byte tries again.
  if (job_ == 0) {
    if (const auto failure = StartJob()) return failure;
  }
  const char data = static_cast<char>(byte);
  if (cupsWriteRequestData(http_.get(), &data, 1) != HTTP_STATUS_CONTINUE) return PrinterFailure::DeviceIoError;
  return std::nullopt;
}

std::optional<PrinterFailure> CupsPrinter::EndJob() {
  if (job_ == 0) return std::nullopt;
  // Cleared before the result is known: even when finishing fails, the next byte starts a new job.
  job_ = 0;
  if (!Succeeded(cupsFinishDocument(http_.get(), destination_.c_str()))) return PrinterFailure::DeviceIoError;
  return std::nullopt;
}

// Read when a job starts, so a job in progress keeps the name it was created with.
void CupsPrinter::NameJob(std::string_view name) { jobName_ = name.empty() ? kDefaultJobName : name; }

void CupsPrinter::Close() {
  // What was printed so far is a complete job: finish it so that it is not lost.
  if (job_ != 0) static_cast<void>(EndJob());
  // Must come after EndJob, which still needs the connection.
  http_.reset();
}

std::optional<PrinterFailure> CupsPrinter::StartJob() {
  if (const auto failure = CheckReady()) return failure;
  const int job = cupsCreateJob(http_.get(), destination_.c_str(), jobName_.c_str(), 0, nullptr);
  if (job == 0) return PrinterFailure::DeviceIoError;
  if (cupsStartDocument(http_.get(), destination_.c_str(), job, jobName_.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    // The job already exists in the queue at this point; cancelling keeps it from staying there
    // without a document.
    cupsCancelJob2(http_.get(), destination_.c_str(), job, 0);
    return PrinterFailure::DeviceIoError;
  }
  // Set only once the document is open, because Write and EndJob take a nonzero value as leave to
  // use it.
  job_ = job;
  return std::nullopt;
}

std::optional<PrinterFailure> CupsPrinter::CheckReady() const {
  static constexpr std::array<const char*, 3> kWanted{"printer-is-accepting-jobs", "printer-state",
                                                      "printer-state-reasons"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri_.c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(kWanted.size()),
                nullptr, kWanted.data());
  const Response response(cupsDoRequest(http_.get(), request, "/"));  // takes the request
  if (!response || !Succeeded(ippGetStatusCode(response.get()))) {
    // A queue the server does not know is reported as unavailable, any other failed query as an
    // I/O error.
    return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? PrinterFailure::DeviceUnavailable
                                                         : PrinterFailure::DeviceIoError;
  }
  return FailureOfState(response.get());
}

}  // namespace platform
