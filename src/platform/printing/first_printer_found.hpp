#pragma once
// "LPT1" on Linux: the first printer that exists when the first byte goes out, a parallel
// port, then a USB printer, then the default printer of CUPS. None of them is "Device
// unavailable".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.hpp"
#include "platform/pending_signal.hpp"
#include "platform/printing/kept_list_folder.hpp"

namespace platform {

class FirstPrinterFound final : public console::PrinterDevice {
 public:
  static std::vector<std::string> DefaultDevicePaths();

  // The character devices are tried in order before CUPS. `pendingSignal` tells the CUPS
  // printer of a termination signal while it waits for the printing system; `keptLists`, where
  // it keeps its lists in progress (null: in memory only).
  explicit FirstPrinterFound(std::vector<std::string> devicePaths = DefaultDevicePaths(), PendingSignal pendingSignal = {},
                             KeptListFolder* keptLists = nullptr);
  ~FirstPrinterFound() override;

  std::optional<console::PrinterFailure> Open() override;
  std::optional<console::PrinterFailure> Write(std::uint8_t byte) override;
  std::optional<console::PrinterFailure> EndJob() override;
  void NameJob(std::string_view name) override;
  void Close() override;
  void Hasten() override;
  int stopSignal() const override { return chosen_ ? chosen_->stopSignal() : 0; }

  // The printer that Open chose; null before.
  const console::PrinterDevice* chosen() const { return chosen_.get(); }

 private:
  // A failure for want of file descriptors is reported with its cause.
  std::optional<console::PrinterFailure> NoteShortage(std::optional<console::PrinterFailure> failure);

  std::vector<std::string> devicePaths_;
  PendingSignal pendingSignal_;
  KeptListFolder* keptLists_;
  std::optional<std::string> jobName_;
  std::unique_ptr<console::PrinterDevice> chosen_;
};

}  // namespace platform
