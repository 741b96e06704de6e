#pragma once
// The printer behind the printer channel: the Linux printers in platform/, recording and
// failing doubles in tests. Every failure is one of a few classes; the channel turns a
// failure into the program's run-time error. A device that gives up a wait because a
// termination signal arrived ends the program as that signal does: it throws ProgramStop with
// Reason::Signal (never from Close).
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

enum class PrinterFailure : std::uint8_t { DeviceUnavailable, DeviceTimeout, OutOfPaper, DeviceFault, DeviceIoError };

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
};

}  // namespace console
