// The character-device printer against a pseudo-terminal: its slave is a real character
// device, and what the printer writes arrives at the master.
#include "platform/printing/character_printer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/printer.hpp"
#include "platform/printing/first_printer_found.hpp"

namespace {

using console::PrinterFailure;
using platform::CharacterPrinter;
using namespace std::chrono_literals;

// The master side of a pseudo-terminal, closed with the object.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) slave_ = ::ptsname(master_);
  }
  ~Pty() { CloseMaster(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return !slave_.empty(); }
  const std::string& slave() const { return slave_; }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // Everything the slave side has written so far.
  std::string Drain() const {
    std::string bytes;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master_, buffer, sizeof(buffer));
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

class CharacterPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.ok()) << "no pseudo-terminal"; }
  Pty pty_;
};

TEST_F(CharacterPrinterTest, EveryByteArrivesUnchangedThroughRawMode) {
  // Bytes a terminal in its usual modes would translate, expand or swallow.
  const std::string bytes = std::string("A\r\n\t\x03\x04\x11\x13\x1a\x7f\xcd\xff", 12) + std::string(1, '\0');
  CharacterPrinter printer(pty_.slave());
  ASSERT_EQ(printer.Open(), std::nullopt);
  for (const char c : bytes) ASSERT_EQ(printer.Write(static_cast<std::uint8_t>(c)), std::nullopt);
  EXPECT_EQ(pty_.Drain(), bytes);
  printer.Close();
  printer.Close();
}

TEST_F(CharacterPrinterTest, ClosingGivesTheTerminalItsModesBack) {
  const int fd = ::open(pty_.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(fd, &before), 0);
  {
    CharacterPrinter printer(pty_.slave());
    ASSERT_EQ(printer.Open(), std::nullopt);
    termios during{};
    ::tcgetattr(fd, &during);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);
  }
  termios after{};
  ::tcgetattr(fd, &after);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  ::close(fd);
}

TEST_F(CharacterPrinterTest, WhatCannotBeAPrinterIsUnavailable) {
  const std::filesystem::path file = std::filesystem::path(TALLY_BUILD_DIR) / "character_printer_test.regular";
  std::ofstream(file) << "x";
  for (const std::string& path : {file.string(), std::string("/nonexistent/lp0"), std::string("/tmp")}) {
    SCOPED_TRACE(path);
    CharacterPrinter printer(path);
    EXPECT_EQ(printer.Open(), PrinterFailure::DeviceUnavailable);
    EXPECT_EQ(printer.Write('X'), PrinterFailure::DeviceUnavailable);
  }
  std::filesystem::remove(file);
}

// The far end is gone: the write fails with an I/O error and no port status, a write fault.
TEST_F(CharacterPrinterTest, ClosedFarEndIsADeviceFault) {
  CharacterPrinter printer(pty_.slave());
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(printer.Write('A'), std::nullopt);
  pty_.CloseMaster();
  EXPECT_EQ(printer.Write('B'), PrinterFailure::DeviceFault);
}

// Kernel devices whose writes fail as a printer's can: a full device is out of paper, and an
// error that no printer reports is an I/O error.
TEST(CharacterPrinterErrorTest, RefusedWritesBecomeTheirFailures) {
  const struct {
    const char* path;
    PrinterFailure failure;
  } cases[] = {
      {"/dev/full", PrinterFailure::OutOfPaper},          // ENOSPC
      {"/dev/net/tun", PrinterFailure::DeviceIoError},  // EBADFD before an interface is attached
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (!std::filesystem::exists(c.path)) {
      std::cout << "skipped: no " << c.path << " on this machine\n";
      continue;
    }
    CharacterPrinter printer(c.path);
    ASSERT_EQ(printer.Open(), std::nullopt);
    EXPECT_EQ(printer.Write('X'), c.failure);
  }
}

// Nobody reads the master: once its buffer is full the printer takes nothing, and after the
// patience the byte is given up as "not ready". Every byte taken before arrived.
TEST_F(CharacterPrinterTest, PrinterThatTakesNothingForThePatienceTimesOut) {
  CharacterPrinter printer(pty_.slave(), 200ms);
  ASSERT_EQ(printer.Open(), std::nullopt);
  std::string taken;
  std::optional<PrinterFailure> failure;
  for (int i = 0; i < (1 << 22) && !failure; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    failure = printer.Write(static_cast<std::uint8_t>(c));
    if (!failure) taken.push_back(c);
  }
  EXPECT_EQ(failure, PrinterFailure::DeviceTimeout);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(pty_.Drain(), taken);
}

TEST_F(CharacterPrinterTest, ChooserTakesTheFirstDeviceThatExists) {
  platform::FirstPrinterFound lpt1({"/nonexistent/lp0", pty_.slave()});
  console::PrinterChannel channel(lpt1);
  channel.Put("WIDGET");
  channel.EndLine();
  EXPECT_EQ(pty_.Drain(), "WIDGET\r\n");
  ASSERT_NE(lpt1.chosen(), nullptr);
  EXPECT_EQ(dynamic_cast<const CharacterPrinter&>(*lpt1.chosen()).path(), pty_.slave());
  channel.Close();
}

// A device that exists but is no printer is not passed over for the next one.
TEST(FirstPrinterFoundTest, FirstExistingPathThatIsNoCharacterDeviceIsUnavailable) {
  platform::FirstPrinterFound lpt1({"/tmp", "/dev/null"});
  EXPECT_EQ(lpt1.Open(), PrinterFailure::DeviceUnavailable);
}

}  // namespace
