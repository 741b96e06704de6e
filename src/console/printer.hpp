#pragma once
// The printer channel: text, plain-number and picture items, tab stops and line ends, the
// print column and the 80-column wrap, over a printer device opened by the first byte.
// A device failure raises the matching run-time error.
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/printer_device.hpp"
#include "console/text.hpp"

namespace console {

class PrinterChannel {
 public:
  // beforeWrite runs before each byte goes to the device (the screen is shown first,
  // because a printer that does not take a byte may keep the program waiting).
  explicit PrinterChannel(PrinterDevice& device, std::function<void()> beforeWrite = {});

  void Put(std::string_view text);
  void Put(Number value);
  void Put(std::string_view pattern, Number value);
  void Tab(int n);
  void EndLine();
  void EndJob();
  void NameJob(std::string_view name);
  void Close();
  // The program ends at once: the device's Close must not keep it waiting long.
  void Hasten();

  int column() const { return column_; }
  bool isOpen() const { return open_; }

 private:
  // Opens the device for the first byte, hands it over, and keeps the column.
  void Send(std::uint8_t byte);

  PrinterDevice& device_;
  std::function<void()> beforeWrite_;
  int column_ = 0;
  bool open_ = false;
};

}  // namespace console
