/*
 * Reads a queue's own options to decide whether a list may start and whether the queue is raw.
 */
#include "platform/printing/queue_state.hpp"

namespace platform {

using console::PrinterFailure;

namespace {

// A state reason without its severity suffix: "media-empty-error" is "media-empty".
std::string_view Keyword(std::string_view reason) {
  for (const std::string_view suffix : {"-error", "-warning", "-report"}) {
    if (reason.ends_with(suffix)) return reason.substr(0, reason.size() - suffix.size());
  }
  return reason;
}

}  // namespace

std::optional<PrinterFailure> FailureOfState(const QueueState& queue) {
  // Only an explicit "false" refuses; an option that is missing, and so empty, does not.
  if (queue.accepting == "false") return PrinterFailure::DeviceUnavailable;
  bool paperOut = false;
  bool notReady = queue.state == "5";
  bool fault = false;
  // All reasons are read before deciding, so their order does not matter:
  // "offline-report,media-empty-error" sets notReady and paperOut, and the result is OutOfPaper.
  for (std::string_view rest = queue.reasons; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    const std::string_view reason = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::string_view keyword = Keyword(reason);
    if (keyword == "media-empty" || keyword == "media-needed") {
      paperOut = true;
    } else if (keyword == "paused" || keyword == "offline") {
      // Tested after the suffix is cut, so even "offline-report" counts, while an unlisted reason
      // counts only with "-error".
      notReady = true;
    } else if (reason.ends_with("-error")) {
      fault = true;
    }
  }
  if (paperOut) return PrinterFailure::OutOfPaper;
  if (notReady) return PrinterFailure::DeviceTimeout;
  if (fault) return PrinterFailure::DeviceFault;
  return std::nullopt;
}

bool IsRawQueue(const QueueState& queue) { return queue.makeAndModel == "Local Raw Printer"; }

}  // namespace platform
