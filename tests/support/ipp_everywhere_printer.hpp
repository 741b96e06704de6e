#pragma once
// The IPP Everywhere reference printer (ippeveprinter) on 127.0.0.1, as today's driverless
// network and USB printers are: it accepts only PDF and PWG raster and keeps every document it
// receives. It needs a D-Bus system bus to start, so it gets a private one; it registers nothing
// with DNS-SD. Each object is a fresh printer with its own folder.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace testing_support {

class IppEverywherePrinter {
 public:
  // Why the printer cannot be started here (naming the missing Debian package), or nothing.
  static std::optional<std::string> Missing();

  explicit IppEverywherePrinter(const std::filesystem::path& dir);
  ~IppEverywherePrinter();
  IppEverywherePrinter(const IppEverywherePrinter&) = delete;
  IppEverywherePrinter& operator=(const IppEverywherePrinter&) = delete;

  bool running() const { return port_ > 0; }
  const std::string& failure() const { return failure_; }
  // The device URI of a CUPS queue for this printer.
  std::string uri() const;
  // The documents it has received so far, in the order of their jobs.
  std::vector<std::filesystem::path> Documents() const;

 private:
  bool StartBus();
  bool StartPrinter();

  std::filesystem::path dir_;
  std::string failure_;
  ChildProcess bus_;
  ChildProcess printer_;
  int port_ = 0;
};

}  // namespace testing_support
