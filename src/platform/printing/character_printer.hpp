#pragma once
// A printer reached as a character device: the parallel port, a USB printer, or any other
// character device given by path. Each byte is one write; a printer that takes nothing for
// the whole patience is "not ready".
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <termios.h>

#include "console/printer_device.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

class CharacterPrinter final : public console::PrinterDevice {
 public:
  static constexpr std::chrono::milliseconds kDefaultPatience{20'000};

  explicit CharacterPrinter(std::string path, std::chrono::milliseconds patience = kDefaultPatience);
  ~CharacterPrinter() override;
  CharacterPrinter(const CharacterPrinter&) = delete;
  CharacterPrinter& operator=(const CharacterPrinter&) = delete;

  std::optional<console::PrinterFailure> Open() override;
  std::optional<console::PrinterFailure> Write(std::uint8_t byte) override;
  void Close() override;

  const std::string& path() const { return path_; }

 private:
  console::PrinterFailure Classify(int error) const;

  std::string path_;
  std::chrono::milliseconds patience_;
  UniqueFd fd_;
  std::optional<termios> savedModes_;  // a terminal device gets its modes back on close
};

}  // namespace platform
