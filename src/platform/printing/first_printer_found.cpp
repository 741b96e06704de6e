#include "platform/printing/first_printer_found.hpp"

#include <filesystem>

#include "platform/printing/character_printer.hpp"
#include "platform/printing/cups_printer.hpp"
#include "platform/descriptors.hpp"

namespace platform {

using console::PrinterFailure;

namespace {

// What opening a printer takes at most at once: the device or the connection to CUPS, the
// library's files while it loads, the list's file and its folder.
constexpr int kPrinterDescriptors = 4;

}  // namespace

std::vector<std::string> FirstPrinterFound::DefaultDevicePaths() { return {"/dev/lp0", "/dev/usb/lp0"}; }

FirstPrinterFound::FirstPrinterFound(std::vector<std::string> devicePaths, PendingSignal pendingSignal,
                                     KeptListFolder* keptLists)
    : devicePaths_(std::move(devicePaths)), pendingSignal_(std::move(pendingSignal)), keptLists_(keptLists) {}

FirstPrinterFound::~FirstPrinterFound() { Close(); }

std::optional<PrinterFailure> FirstPrinterFound::Open() {
  if (!chosen_) {
    for (const std::string& path : devicePaths_) {
      std::error_code error;
      if (std::filesystem::exists(path, error)) {
        chosen_ = std::make_unique<CharacterPrinter>(path);
        break;
      }
    }
    if (!chosen_) chosen_ = std::make_unique<CupsPrinter>(CupsPrinter::Settings{.pendingSignal = pendingSignal_, .keptLists = keptLists_});
    if (jobName_) chosen_->NameJob(*jobName_);
  }
  return NoteShortage(chosen_->Open());
}

std::optional<PrinterFailure> FirstPrinterFound::Write(std::uint8_t byte) {
  if (!chosen_) return PrinterFailure::DeviceUnavailable;
  return NoteShortage(chosen_->Write(byte));
}

std::optional<PrinterFailure> FirstPrinterFound::EndJob() {
  if (!chosen_) return std::nullopt;
  return NoteShortage(chosen_->EndJob());
}

std::optional<PrinterFailure> FirstPrinterFound::NoteShortage(std::optional<PrinterFailure> failure) {
  // The screen shows the error as ever; the cause, which the error cannot name, is told after
  // the end.
  if (failure && *failure != PrinterFailure::Stopped && keptLists_ != nullptr &&
      FreeDescriptors(kPrinterDescriptors) < kPrinterDescriptors)
    keptLists_->report().Add("the printer could not be used: too few file descriptors (see ulimit -n)");
  return failure;
}

void FirstPrinterFound::NameJob(std::string_view name) {
  jobName_ = std::string(name);
  if (chosen_) chosen_->NameJob(name);
}

void FirstPrinterFound::Hasten() {
  if (chosen_) chosen_->Hasten();
}

void FirstPrinterFound::Close() {
  if (chosen_) chosen_->Close();
}

}  // namespace platform
