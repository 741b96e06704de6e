#pragma once
// What a CUPS queue tells about itself, as the options of its destination: whether a list may
// start on it, and whether it takes the list's bytes as they are.
#include <optional>
#include <string_view>

#include "console/printer_device.hpp"

namespace platform {

struct QueueState {
  std::string_view accepting{};     // printer-is-accepting-jobs: "true" or "false"
  std::string_view state{};         // printer-state: "3" idle, "4" processing, "5" stopped
  std::string_view reasons{};       // printer-state-reasons, comma-separated
  std::string_view makeAndModel{};  // printer-make-and-model
};

// The failure a list meets on the queue; nothing when it may be printed to.
std::optional<console::PrinterFailure> FailureOfState(const QueueState& queue);

// A raw queue has no driver and passes the bytes on untouched (a receipt or dot-matrix
// printer). CUPS names every queue without a driver so, and no other.
bool IsRawQueue(const QueueState& queue);

}  // namespace platform
