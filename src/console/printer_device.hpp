#pragma once
// The printer behind the printer channel: the Linux printers in platform/, recording and
// failing doubles in tests. Every failure is one of a few classes; the channel turns a
// failure into the program's run-time error. A device that gives up a wait because a
// termination signal arrived reports Stopped, and stopSignal() tells which signal: the channel
// then ends the program as that signal does (never from Close).
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

enum class PrinterFailure : std::uint8_t {
  DeviceUnavailable,
  DeviceTimeout,
  OutOfPaper,
  DeviceFault,
  DeviceIoError,
  Stopped,  // a wait given up for a termination signal: not an error, the program ends by it
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual std::optional<PrinterFailure> Open() = 0;
  virtual std::optional<PrinterFailure> Write(std::uint8_t byte) = 0;
  // Everything written so far is complete: a spooled printer may print it now. The next
  // byte starts a new job. Character devices do nothing.
  virtual std::optional<PrinterFailure> EndJob() { return std::nullopt; }
  // The name later jobs carry, where the printer names jobs.
  virtual void NameJob(std::string_view /*name*/) {}
  // Finishes what is in progress and closes; never fails loudly.
  virtual void Close() = 0;
  // The program ends at once (a termination signal): what Close still has to finish may keep
  // it waiting only briefly.
  virtual void Hasten() {}
  // The signal of the last Stopped; 0 when there was none.
  virtual int stopSignal() const { return 0; }
};

}  // namespace console
