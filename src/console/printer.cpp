#include "console/printer.hpp"

#include <string>

#include "console/number_format.hpp"
#include "console/program_stop.hpp"

namespace console {

namespace {

constexpr int kWidth = 80;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

ErrorCode ErrorFor(PrinterFailure failure) {
  switch (failure) {
    case PrinterFailure::DeviceUnavailable: return ErrorCode::DeviceUnavailable;
    case PrinterFailure::DeviceTimeout: return ErrorCode::DeviceTimeout;
    case PrinterFailure::OutOfPaper: return ErrorCode::OutOfPaper;
    case PrinterFailure::DeviceFault: return ErrorCode::DeviceFault;
    case PrinterFailure::DeviceIoError:
    case PrinterFailure::Stopped: break;
  }
  return ErrorCode::DeviceIoError;
}

void RaiseOn(const PrinterDevice& device, const std::optional<PrinterFailure>& failure) {
  if (!failure) return;
  if (*failure == PrinterFailure::Stopped) throw ProgramStop::ForSignal(device.stopSignal());
  RaiseError(ErrorFor(*failure));
}

}  // namespace

PrinterChannel::PrinterChannel(PrinterDevice& device, std::function<void()> beforeWrite)
    : device_(device), beforeWrite_(std::move(beforeWrite)) {}

void PrinterChannel::Put(std::string_view text) {
  if (text.empty()) return;
  // An item that does not fit into what is left of a started line moves whole to the next.
  if (column_ != 0 && static_cast<int>(text.size()) > kWidth - column_) EndLine();
  for (const char c : text) Send(static_cast<std::uint8_t>(c));
}

void PrinterChannel::Put(Number value) { Put(FormatPlain(value) + ' '); }

void PrinterChannel::Put(std::string_view pattern, Number value) {
  // No room test: a field past the 80th position is broken there by the wrap.
  for (const char c : FormatPicture(pattern, value)) Send(static_cast<std::uint8_t>(c));
}

void PrinterChannel::Tab(int n) {
  const int target = (n < 1 ? 0 : n - 1) % kWidth;
  if (target < column_) EndLine();
  while (column_ < target) Send(' ');
}

void PrinterChannel::EndLine() {
  Send(kCarriageReturn);
  Send(kLineFeed);
}

void PrinterChannel::EndJob() {
  if (open_) RaiseOn(device_, device_.EndJob());
}

void PrinterChannel::NameJob(std::string_view name) { device_.NameJob(name); }

void PrinterChannel::Hasten() { device_.Hasten(); }

void PrinterChannel::Close() {
  if (!open_) return;
  open_ = false;
  device_.Close();
}

void PrinterChannel::Send(std::uint8_t byte) {
  if (beforeWrite_) beforeWrite_();
  if (!open_) {
    RaiseOn(device_, device_.Open());
    open_ = true;
  }
  RaiseOn(device_, device_.Write(byte));
  if (byte == kCarriageReturn) {
    column_ = 0;
  } else if (byte >= 32 && ++column_ == kWidth) {
    // The 80th character of a line is followed at once by its line end.
    EndLine();
  }
}

}  // namespace console
