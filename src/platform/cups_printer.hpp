#pragma once
// The default printer of the printing system (CUPS): the destination that LPDEST, PRINTER,
// lpoptions or the server names. Bytes go out as raw jobs; a job is complete at EndJob (or
// at Close), and the next byte starts a new one. Nothing waits for a job to be printed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"

using http_t = struct _http_s;

namespace platform {

class CupsPrinter final : public console::PrinterDevice {
 public:
  static constexpr std::string_view kDefaultJobName = "TALLYCRAFTWORK";

  CupsPrinter();
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  std::optional<console::PrinterFailure> Open() override;
  std::optional<console::PrinterFailure> Write(std::uint8_t byte) override;
  std::optional<console::PrinterFailure> EndJob() override;
  void NameJob(std::string_view name) override;
  void Close() override;

  // The destination chosen by Open; empty before.
  const std::string& destination() const { return destination_; }

 private:
  std::optional<console::PrinterFailure> StartJob();
  std::optional<console::PrinterFailure> CheckReady() const;

  struct HttpClose {
    void operator()(http_t* http) const;
  };
  std::unique_ptr<http_t, HttpClose> http_;
  std::string destination_;
  std::string printerUri_;
  std::string jobName_{kDefaultJobName};
  int job_ = 0;  // the job in progress, 0 for none
};

}  // namespace platform
