// The CUPS printer against a private server whose queue captures each job's bytes.
#include "platform/printing/cups_printer.hpp"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "console/printer.hpp"
#include "console/program_stop.hpp"
#include "platform/printing/first_printer_found.hpp"
#include "support/cups_server.hpp"
#include "support/skip_or_fail.hpp"
#include "support/stalled_server.hpp"

namespace {

using console::PrinterFailure;
using platform::CupsPrinter;
using testing_support::CupsServer;

std::optional<PrinterFailure> WriteAll(console::PrinterDevice& printer, std::string_view bytes) {
  for (const char c : bytes) {
    if (const auto failure = printer.Write(static_cast<std::uint8_t>(c))) return failure;
  }
  return std::nullopt;
}

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = CupsServer::Missing()) return testing_support::SkipOrFailWhenMissing("a private CUPS server: " + *missing);
    server_.emplace();
    ASSERT_TRUE(server_->running()) << server_->failure();
    server_->UseInThisProcess();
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

// The server goes away during a list: the list is kept whole while the user goes on, but it
// cannot be submitted, and the next list finds no server to check the queue with.
TEST_F(CupsPrinterTest, JobThatCannotBeFinishedOrCreatedIsAnIoError) {
  CupsPrinter printer;
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(WriteAll(printer, "LIST ONE\r\n"), std::nullopt);
  server_.reset();
  EXPECT_EQ(WriteAll(printer, std::string(100000, 'x')), std::nullopt);
  EXPECT_EQ(printer.EndJob(), PrinterFailure::DeviceIoError);
  EXPECT_EQ(printer.Write('L'), PrinterFailure::DeviceIoError);
  printer.Close();
}

// Nothing is held open while the user types: the server restarted in the middle of a list
// loses nothing of it.
TEST_F(CupsPrinterTest, ServerRestartedDuringAListLosesNothing) {
  CupsPrinter printer;
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(WriteAll(printer, "HEADING\r\n"), std::nullopt);
  ASSERT_TRUE(server_->Restart()) << server_->failure();
  ASSERT_EQ(WriteAll(printer, "ITEM\r\n"), std::nullopt);
  ASSERT_EQ(printer.EndJob(), std::nullopt);
  ASSERT_TRUE(server_->WaitForJobs(1));
  EXPECT_EQ(server_->Captured(), "HEADING\r\nITEM\r\n");
}

// A queue that stops taking jobs after the list was started refuses the submission: an error,
// never silence.
TEST_F(CupsPrinterTest, RefusedSubmissionIsAnIoError) {
  CupsPrinter printer;
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(WriteAll(printer, "REFUSED\r\n"), std::nullopt);
  ASSERT_TRUE(server_->SetAccepting(false));
  EXPECT_EQ(printer.EndJob(), PrinterFailure::DeviceIoError);
  EXPECT_EQ(server_->JobStates(), std::vector<int>{});
}

TEST_F(CupsPrinterTest, LibraryThatCannotBeLoadedIsUnavailable) {
  CupsPrinter printer(CupsPrinter::Settings{.library = "libcups-not-here.so.2"});
  EXPECT_EQ(printer.Open(), PrinterFailure::DeviceUnavailable);
  EXPECT_EQ(printer.Write('X'), PrinterFailure::DeviceUnavailable);
}

// Servers that stop answering, with a short patience: each step gives up at its deadline with
// its error, or at once for a termination signal, which stops the program as that signal does.
class StalledCupsTest : public ::testing::Test {
 protected:
  static constexpr auto kPatience = std::chrono::milliseconds(1500);
  static constexpr auto kSlack = std::chrono::milliseconds(1500);
  using Clock = std::chrono::steady_clock;

  void SetUp() override {
    if (const auto missing = CupsServer::Missing())
      return testing_support::SkipOrFailWhenMissing("a private CUPS server: " + *missing);
    dir_ = std::filesystem::path(TALLY_BUILD_DIR) / "cups-servers";
    std::filesystem::create_directories(dir_);
  }

  // A printer whose waits see `signal` pending from `after` on.
  static CupsPrinter WithSignalAfter(int signal, std::chrono::milliseconds after) {
    const auto from = Clock::now() + after;
    return CupsPrinter(CupsPrinter::Settings{
        .patience = kPatience, .pendingSignal = [signal, from] { return Clock::now() >= from ? signal : 0; }});
  }

  // The signal a step stopped for (-1: another failure, 0: none).
  static int SignalOfStop(const CupsPrinter& printer, const std::function<std::optional<PrinterFailure>()>& step) {
    const auto failure = step();
    if (!failure) return 0;
    return *failure == PrinterFailure::Stopped ? printer.stopSignal() : -1;
  }

  std::filesystem::path dir_;
};

TEST_F(StalledCupsTest, ServerThatDoesNotAnswerIsATimeoutOrASignal) {
  for (const auto answer : {testing_support::StalledServer::Answer::None, testing_support::StalledServer::Answer::Part}) {
    SCOPED_TRACE(answer == testing_support::StalledServer::Answer::None ? "never answers" : "answers in part");
    testing_support::StalledServer stalled(dir_ / ("stalled-" + std::to_string(::getpid()) + ".sock"), answer);
    ASSERT_TRUE(stalled.listening());
    ::setenv("CUPS_SERVER", stalled.serverValue().c_str(), 1);
    cupsSetServer(nullptr);
    {
      CupsPrinter printer(CupsPrinter::Settings{.patience = kPatience});
      const auto start = Clock::now();
      EXPECT_EQ(printer.Open(), PrinterFailure::DeviceTimeout);
      EXPECT_GE(Clock::now() - start, kPatience);
      EXPECT_LE(Clock::now() - start, kPatience + kSlack);
    }
    {
      CupsPrinter printer = WithSignalAfter(SIGHUP, std::chrono::milliseconds(200));
      const auto start = Clock::now();
      EXPECT_EQ(SignalOfStop(printer, [&printer] { return printer.Open(); }), SIGHUP);
      // libcups waits one second for a "100 Continue" after each request, deaf to everything.
      EXPECT_LE(Clock::now() - start, std::chrono::milliseconds(1400));
    }
    EXPECT_GE(stalled.requests(), 2);
  }
}

// The server stopped while a list is submitted: an I/O error at the deadline; with a signal,
// the program stops at once, and the list goes out on Close if the server can take it again.
TEST_F(StalledCupsTest, ServerStoppedAtSubmission) {
  CupsServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  server.UseInThisProcess();
  {
    CupsPrinter printer(CupsPrinter::Settings{.patience = kPatience});
    ASSERT_EQ(printer.Open(), std::nullopt);
    ASSERT_EQ(WriteAll(printer, "STALLED\r\n"), std::nullopt);
    server.Pause();
    const auto start = Clock::now();
    EXPECT_EQ(printer.EndJob(), PrinterFailure::DeviceIoError);
    EXPECT_GE(Clock::now() - start, kPatience);
    EXPECT_LE(Clock::now() - start, kPatience + kSlack);
    server.Resume();
  }
  CupsServer fresh;
  ASSERT_TRUE(fresh.running()) << fresh.failure();
  fresh.UseInThisProcess();
  auto pending = std::make_shared<int>(0);
  CupsPrinter printer(CupsPrinter::Settings{.patience = kPatience, .pendingSignal = [pending] { return *pending; }});
  ASSERT_EQ(printer.Open(), std::nullopt);
  ASSERT_EQ(WriteAll(printer, "KEPT\r\n"), std::nullopt);
  fresh.Pause();
  *pending = SIGTERM;
  auto start = Clock::now();
  EXPECT_EQ(SignalOfStop(printer, [&printer] { return printer.EndJob(); }), SIGTERM);
  EXPECT_LE(Clock::now() - start, std::chrono::milliseconds(800));
  fresh.Resume();
  // The program ends by the signal, which is still pending: the list gets its last short chance.
  start = Clock::now();
  printer.Close();
  EXPECT_LE(Clock::now() - start, CupsPrinter::kLastChance + std::chrono::milliseconds(300));
  ASSERT_TRUE(fresh.WaitForJobs(1)) << "the list was lost though the server could take it";
  EXPECT_EQ(fresh.Captured(), "KEPT\r\n");
}

}  // namespace

namespace {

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
  platform::FirstPrinterFound lpt1({(server_->capturePath().parent_path() / "no-lp0").string()});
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

TEST(FirstPrinterFoundTest, NothingAtAllIsUnavailable) {
  ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  cupsSetServer(nullptr);
  platform::FirstPrinterFound lpt1({"/nonexistent/lp0", "/nonexistent/usb/lp0"});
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
