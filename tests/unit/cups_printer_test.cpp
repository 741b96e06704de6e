// The CUPS printer against a private server whose queue captures each job's bytes.
#include "platform/cups_printer.hpp"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/printer.hpp"
#include "console/program_end.hpp"
#include "platform/lpt1_printer.hpp"
#include "support/cups_server.hpp"
#include "support/skip_or_fail.hpp"

namespace {

using console::PrinterFailure;
using platform::CupsPrinter;
using testing_support::CupsServer;

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = CupsServer::Missing()) return testing_support::SkipOrFailWhenMissing("a private CUPS server: " + *missing);
    server_.emplace();
    ASSERT_TRUE(server_->running()) << server_->failure();
    server_->UseInThisProcess();
  }

  static std::optional<PrinterFailure> WriteAll(console::PrinterDevice& printer, std::string_view bytes) {
    for (const char c : bytes) {
      if (const auto failure = printer.Write(static_cast<std::uint8_t>(c))) return failure;
    }
    return std::nullopt;
  }

  std::optional<CupsServer> server_;
};

TEST_F(CupsPrinterTest, RawJobCarriesEveryByteUnchangedUnderTheListTitle) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  CupsPrinter printer;
  printer.NameJob("MARKUP ON COST");
  ASSERT_EQ(printer.Open(), std::nullopt);
  EXPECT_EQ(printer.destination(), CupsServer::kQueue);
  ASSERT_EQ(WriteAll(printer, all), std::nullopt);
  ASSERT_EQ(printer.EndJob(), std::nullopt);
  ASSERT_TRUE(server_->WaitForJobs(1));
  EXPECT_EQ(server_->Captured(), all);
  EXPECT_EQ(server_->JobTitles(), std::vector<std::string>{"MARKUP ON COST"});
}

TEST_F(CupsPrinterTest, EachEndedListIsOneJobAndCloseFinishesTheOneInProgress) {
  {
    CupsPrinter printer;
    ASSERT_EQ(printer.Open(), std::nullopt);
    ASSERT_EQ(WriteAll(printer, "FIRST\r\n"), std::nullopt);
    ASSERT_EQ(printer.EndJob(), std::nullopt);
    EXPECT_EQ(printer.EndJob(), std::nullopt);  // no job in progress: nothing to end
    printer.NameJob("MARKDOWN ON SELLING PRICE");
    ASSERT_EQ(WriteAll(printer, "SECOND\r\n"), std::nullopt);
    printer.Close();
    printer.Close();
  }
  ASSERT_TRUE(server_->WaitForJobs(2));
  EXPECT_EQ(server_->Captured(), "FIRST\r\nSECOND\r\n");
  EXPECT_EQ(server_->JobTitles(), (std::vector<std::string>{"TALLYCRAFTWORK", "MARKDOWN ON SELLING PRICE"}));
}

TEST_F(CupsPrinterTest, ClosingWithoutEndingFinishesTheJobInTheDestructor) {
  {
    CupsPrinter printer;
    ASSERT_EQ(printer.Open(), std::nullopt);
    ASSERT_EQ(WriteAll(printer, "KEPT"), std::nullopt);
  }
  ASSERT_TRUE(server_->WaitForJobs(1));
  EXPECT_EQ(server_->Captured(), "KEPT");
}

// The queue's state is looked at before each job; a job already printed stays printed.
TEST_F(CupsPrinterTest, QueueStatesBeforeAJobBecomeTheirFailures) {
  struct Case {
    const char* name;
    std::function<bool(const CupsServer&)> set;
    std::optional<PrinterFailure> expected;
  };
  const std::vector<Case> cases = {
      {"rejecting jobs", [](const CupsServer& s) { return s.SetAccepting(false); }, PrinterFailure::DeviceUnavailable},
      {"media empty", [](const CupsServer& s) { return s.SetReasons({"media-empty-error"}); },
       PrinterFailure::OutOfPaper},
      {"media needed", [](const CupsServer& s) { return s.SetReasons({"media-needed-warning"}); },
       PrinterFailure::OutOfPaper},
      {"paused", [](const CupsServer& s) { return s.SetStopped(true); }, PrinterFailure::DeviceTimeout},
      {"offline", [](const CupsServer& s) { return s.SetReasons({"offline-report"}); }, PrinterFailure::DeviceTimeout},
      {"other error", [](const CupsServer& s) { return s.SetReasons({"door-open-error"}); },
       PrinterFailure::DeviceFault},
      {"a warning only", [](const CupsServer& s) { return s.SetReasons({"toner-low-warning"}); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CupsServer server;
    ASSERT_TRUE(server.running()) << server.failure();
    server.UseInThisProcess();
    CupsPrinter printer;
    ASSERT_EQ(printer.Open(), std::nullopt);
    ASSERT_EQ(WriteAll(printer, "BEFORE\r\n"), std::nullopt);
    ASSERT_EQ(printer.EndJob(), std::nullopt);
    ASSERT_TRUE(server.WaitForJobs(1));
    ASSERT_TRUE(c.set(server));
    EXPECT_EQ(printer.Write('X'), c.expected);
    printer.Close();
    EXPECT_TRUE(server.Captured().starts_with("BEFORE\r\n"));
  }
}

TEST_F(CupsPrinterTest, StateReportedByThePrinterStopsTheNextList) {
  server_->ReportDuringJobs({"+media-empty-error"});
  CupsPrinter printer;
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(WriteAll(printer, "LIST ONE\r\n"), std::nullopt);
  ASSERT_EQ(printer.EndJob(), std::nullopt);
  ASSERT_TRUE(server_->WaitForJobs(1));
  EXPECT_EQ(printer.Write('L'), PrinterFailure::OutOfPaper);
  EXPECT_EQ(server_->Captured(), "LIST ONE\r\n");
}

// The server goes away during a list: the rest of the list cannot be sent (and the program
// is not killed for writing to a closed socket), the job cannot be finished, and the next
// list's job cannot be created.
TEST_F(CupsPrinterTest, JobThatCannotBeFinishedOrCreatedIsAnIoError) {
  CupsPrinter printer;
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(WriteAll(printer, "LIST ONE\r\n"), std::nullopt);
  server_.reset();
  EXPECT_EQ(WriteAll(printer, std::string(100000, 'x')), PrinterFailure::DeviceIoError);
  EXPECT_EQ(printer.EndJob(), PrinterFailure::DeviceIoError);
  EXPECT_EQ(printer.Write('L'), PrinterFailure::DeviceIoError);
  printer.Close();
}

TEST_F(CupsPrinterTest, NoServerOrNoSuchDestinationIsUnavailable) {
  const std::string nowhere = server_->serverValue() + ".missing";
  for (const auto& [variable, value] : {std::pair{"CUPS_SERVER", nowhere.c_str()}, std::pair{"PRINTER", "nosuchqueue"}}) {
    SCOPED_TRACE(variable);
    server_->UseInThisProcess();
    ::setenv(variable, value, 1);
    cupsSetServer(nullptr);
    CupsPrinter printer;
    EXPECT_EQ(printer.Open(), PrinterFailure::DeviceUnavailable);
    EXPECT_EQ(printer.Write('X'), PrinterFailure::DeviceUnavailable);
  }
  ::unsetenv("PRINTER");
}

// The whole way: the channel over "LPT1" with no printer device, so CUPS is used.
TEST_F(CupsPrinterTest, ChannelPrintsAListHeadingThroughTheDefaultQueue) {
  platform::Lpt1Printer lpt1({(server_->capturePath().parent_path() / "no-lp0").string()});
  console::PrinterChannel channel(lpt1);
  channel.NameJob("MARKUP ON COST");
  channel.Put("MARKUP ON COST");
  channel.EndLine();
  channel.Put("");
  channel.EndLine();
  channel.EndJob();
  ASSERT_TRUE(server_->WaitForJobs(1));
  EXPECT_EQ(server_->Captured(), "MARKUP ON COST\r\n\r\n");
  EXPECT_EQ(server_->JobTitles(), std::vector<std::string>{"MARKUP ON COST"});
  channel.Close();
}

TEST(Lpt1PrinterTest, NothingAtAllIsUnavailable) {
  ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  cupsSetServer(nullptr);
  platform::Lpt1Printer lpt1({"/nonexistent/lp0", "/nonexistent/usb/lp0"});
  console::PrinterChannel channel(lpt1);
  try {
    channel.Put("X");
    FAIL() << "no printer, yet the byte went out";
  } catch (const console::ProgramStop& stop) {
    EXPECT_EQ(stop.code, console::ErrorCode::DeviceUnavailable);
  }
  EXPECT_FALSE(channel.isOpen());
}

}  // namespace
