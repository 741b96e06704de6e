// Printed price lists the whole way: the built program in a pseudo-terminal, printing to the
// default queue of a private CUPS server whose backend captures every job's bytes, and to the
// kinds of printer CUPS sets up today: an IPP Everywhere printer, a PostScript printer and a
// raw receipt printer on the network, each read back from what the printer received.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <cups/ipp.h>

#include "support/cups_server.hpp"
#include "support/ipp_everywhere_printer.hpp"
#include "support/page_text.hpp"
#include "support/printing_run.hpp"
#include "support/program_texts.hpp"
#include "support/pty_session.hpp"
#include "support/skip_or_fail.hpp"
#include "support/socket_capture.hpp"
#include "support/stalled_server.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::CupsServer;
using testing_support::IppEverywherePrinter;
using testing_support::PageLines;
using testing_support::SocketCapture;
using testing_support::StalledServer;
using testing_support::ExitStatus;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::VtermScreen;
using testing_support::PrintingRun;
using testing_support::PrintingTo;
using testing_support::WaitForLine;
using testing_support::kAnotherItem;
using testing_support::kKeyPrompt;
using testing_support::kPrintThisItem;

constexpr auto kJobWait = 5s;

constexpr std::string_view kMarkupHeading =
    "PRODUCT DESCRIPTION            COST       % MARKUP    $ MARKUP   SELLING PRICE ";
constexpr std::string_view kPresentHeading1 =
    "  PRODUCT           ORIGINAL     DOLLAR     % MARKUP     % MARKUP      SELLING ";
constexpr std::string_view kPresentHeading2 =
    "DESCRIPTION           COST       MARKUP       COST      SELL PRICE      PRICE  ";
constexpr std::string_view kMarkdownHeading1 =
    "  PRODUCT           ORIGINAL     DOLLAR     % MARKUP    % MARKDOWN     SELLING ";
constexpr std::string_view kMarkdownHeading2 =
    "DESCRIPTION           COST      MARKDOWN      COST      SELL PRICE      PRICE  ";

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A calculator as the user drives it: how it is chosen at the menu, the rows of its inputs
// (the description first), the row of its questions, and the heading of its list.
struct ListScreen {
  std::string_view title;
  std::string menuKeys;
  std::vector<int> inputRows;
  int questionRow;
  std::vector<std::string_view> headingLines;

  // Title, empty line, rule, heading lines, rule, empty line: each ended by CR LF.
  std::string Heading() const {
    const std::string rule(79, '=');
    std::string bytes = std::string(title) + "\r\n\r\n" + rule + "\r\n";
    for (const std::string_view line : headingLines) bytes += std::string(line) + "\r\n";
    return bytes + rule + "\r\n\r\n";
  }
};

const ListScreen kMarkupOnCost{"MARKUP ON COST", "1\r", {6, 8, 10}, 16, {kMarkupHeading}};
const ListScreen kMarkupOnSellingPrice{"MARKUP ON SELLING PRICE", "\x1bOQ", {5, 7, 9}, 16, {kMarkupHeading}};
const ListScreen kPresentMarkup{
    "DETERMINATION OF PRESENT MARKUP", "\x1bOR", {6, 8, 10}, 20, {kPresentHeading1, kPresentHeading2}};
const ListScreen kMarkdown{
    "MARKDOWN ON SELLING PRICE", "4\r", {6, 8, 10, 14}, 22, {kMarkdownHeading1, kMarkdownHeading2}};

// The reference item: WIDGET at 19.99 and 25 on the markup-on-cost list, 75 bytes.
const std::vector<std::string> kWidget{"WIDGET", "19.99", "25"};
const std::string kWidgetLine = "WIDGET" + Spaces(21) + "    19.99" + Spaces(7) + " 25 %" + Spaces(5) + "     5.00" +
                                Spaces(2) + "    24.99\r\n";

const std::vector<std::string> kGadget{"GADGET", "4", "50"};
const std::string kGadgetLine = "GADGET" + Spaces(21) + "     4.00" + Spaces(7) + " 50 %" + Spaces(5) + "     2.00" +
                                Spaces(2) + "     6.00\r\n";

struct Item {
  std::vector<std::string> inputs;
  std::string printAnswer = "Y";
};

std::string ScreenDump(const VtermScreen& s) {
  std::string dump;
  for (int row = 1; row <= 25; ++row) dump += std::to_string(row) + ": " + s.Text(row) + "\n";
  return dump;
}

void WaitForMenu(PtySession& session) { ASSERT_TRUE(session.WaitForMainMenu()) << "the main menu did not come"; }

void ToMenu(PtySession& session) { ASSERT_TRUE(session.PassTitleScreen()) << "the main menu did not come"; }

// From the menu: the calculator, a yes to the printed copy, Enter at the printer-ready prompt.
void OpenList(PtySession& session, const ListScreen& list) { testing_support::OpenList(session, list.menuKeys); }

void TypeItem(PtySession& session, const ListScreen& list, const Item& item) {
  ASSERT_EQ(item.inputs.size(), list.inputRows.size());
  for (std::size_t i = 0; i < item.inputs.size(); ++i) {
    ASSERT_TRUE(WaitForLine(session, list.inputRows[i]));
    session.Send(item.inputs[i] + "\r");
  }
  ASSERT_TRUE(WaitForLine(session, list.questionRow, kPrintThisItem));
  session.Send(item.printAnswer + "\r");
}

void AnswerAnother(PtySession& session, const ListScreen& list, std::string_view answer) {
  ASSERT_TRUE(WaitForLine(session, list.questionRow, kAnotherItem));
  session.Send(std::string(answer) + "\r");
}

// The items one after another, then back to the menu.
void PrintItems(PtySession& session, const ListScreen& list, const std::vector<Item>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    TypeItem(session, list, items[i]);
    AnswerAnother(session, list, i + 1 < items.size() ? "Y" : "N");
  }
  WaitForMenu(session);
}

void QuitFromMenu(PtySession& session) {
  session.Send("5\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}


void ExpectModesGivenBack(const PtySession& session) {
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()))
      << "the terminal's modes are not those it had before the program started";
}

// The error report after the printer-ready prompt on row 12: the message on row 13, the key
// prompt on row 15; then a key ends the program with status 0 and the terminal given back.
void ExpectReportAfterReadyPrompt(PtySession& session, std::string_view message) {
  ASSERT_TRUE(session.WaitForText(15, kKeyPrompt)) << "no key prompt; row 13: " << session.screen().Text(13);
  const std::regex report(std::string(message) + " in module KESTRAVO at address [0-9A-F]{4}:[0-9A-F]{4} *");
  EXPECT_TRUE(std::regex_match(session.screen().Text(13), report)) << session.screen().Text(13);
  EXPECT_TRUE(session.screen().Text(15).starts_with(kKeyPrompt));
  EXPECT_TRUE(session.StillRunningAfter(300ms)) << "ended without the key";
  const auto status = session.PressUntilExit("x");
  ASSERT_TRUE(status.has_value()) << "the key did not end the program";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectModesGivenBack(session);
}

// Each test, or each case, starts a server of its own.
class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::PrinterDevicePresent()) {
      return testing_support::SkipOrFailWhenMissing(
          "a free printer port: /dev/lp0 or /dev/usb/lp0 exists, so the program would print there, not to the test server");
    }
    if (const auto missing = CupsServer::Missing()) return testing_support::SkipOrFailWhenMissing("a private CUPS server: " + *missing);
  }
};

TEST_F(PrintingTest, WidgetListArrivesWhenTheMenuIsShownAgain) {
  PrintingRun run;
  ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost.menuKeys));
  CupsServer& server = run.server;
  PtySession& session = *run.session;
  PrintItems(session, kMarkupOnCost, {{kWidget}});
  ASSERT_TRUE(server.WaitForJobs(1, kJobWait)) << "the list was not printed on leaving the calculator";
  EXPECT_EQ(server.Captured(), kMarkupOnCost.Heading() + kWidgetLine);
  EXPECT_EQ(kWidgetLine.size(), 75u);
  EXPECT_EQ(server.JobTitles(), std::vector<std::string>{"MARKUP ON COST"});
  QuitFromMenu(session);
  ExpectModesGivenBack(session);
}

// One item on each list, its fields at their columns, and lines that need the printer's
// line rules: a tab to a column already passed, and a field broken after the 80th character.
TEST_F(PrintingTest, ItemLinesOfEachList) {
  struct Case {
    const char* name;
    const ListScreen& list;
    std::vector<std::string> inputs;
    std::string itemBytes;
  };
  // 29 characters, typed in UTF-8; its code-page-437 byte goes to the printer unchanged.
  const std::string typedDescription = "CAF\xC3\x89 CREME, SERVED IN A BOWL.";
  const std::string printedDescription = "CAF\x90 CREME, SERVED IN A BOWL.";
  const std::vector<Case> cases = {
      // The percentage is the computed single, -66.666664..., in its seven-digit plain form.
      {"MarkupOnSellingPrice", kMarkupOnSellingPrice, {"GADGET", "100", "60"},
       "GADGET" + Spaces(21) + "   100.00" + Spaces(3) + "-66.66666 %" + Spaces(3) + "   -40.00" + Spaces(2) +
           "    60.00\r\n"},
      {"PresentMarkup", kPresentMarkup, {"LAMP", "75", "100"},
       "LAMP" + Spaces(15) + "    75.00" + Spaces(2) + "    25.00" + Spaces(5) + " 33.333%" + Spaces(4) +
           " 25.000%" + Spaces(5) + "   100.00\r\n"},
      // The markdown as a percentage of the selling price, then the new selling price.
      {"Markdown", kMarkdown, {"SHOES", "50", "100", "10"},
       "SHOES" + Spaces(14) + "    50.00" + Spaces(2) + "    10.00" + Spaces(5) + " 80.000%" + Spaces(4) +
           " 10.000%" + Spaces(5) + "    90.00\r\n"},
      // The tab to column 28 finds it passed: the cost goes on the next line.
      {"DescriptionOf29Characters", kMarkupOnCost, {typedDescription, "19.99", "25"},
       printedDescription + "\r\n" + Spaces(27) + "    19.99" + Spaces(7) + " 25 %" + Spaces(5) + "     5.00" +
           Spaces(2) + "    24.99\r\n"},
      // The overflowing selling price from column 70 is broken after the 80th character; the
      // overflowing cost ends right at the dollar markup's column.
      {"FieldPastColumn80", kPresentMarkup, {"TV", "900001", "1000000"},
       "TV" + Spaces(17) + "%900,001.00" + "99,999.00" + Spaces(5) + " 11.111%" + Spaces(4) + " 10.000%" +
           Spaces(5) + "%1,000,000.\r\n00\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintingRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(c.list.menuKeys));
    CupsServer& server = run.server;
    PtySession& session = *run.session;
    PrintItems(session, c.list, {{c.inputs}});
    ASSERT_TRUE(server.WaitForJobs(1, kJobWait));
    EXPECT_EQ(server.Captured(), c.list.Heading() + c.itemBytes);
    EXPECT_EQ(server.JobTitles(), std::vector<std::string>{std::string(c.list.title)});
    QuitFromMenu(session);
  }
}

// One heading, then the items answered yes in the order printed; a no prints nothing. The
// next list is a job of its own.
TEST_F(PrintingTest, SeveralItemsAndANoInOneList) {
  PrintingRun run;
  ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost.menuKeys));
  CupsServer& server = run.server;
  PtySession& session = *run.session;
  PrintItems(session, kMarkupOnCost,
             {{kWidget}, {{"GIZMO", "10", "10"}, "N"}, {kGadget, "y"}});
  ASSERT_TRUE(server.WaitForJobs(1, kJobWait));
  const std::string firstList = kMarkupOnCost.Heading() + kWidgetLine + kGadgetLine;
  EXPECT_EQ(server.Captured(), firstList);

  OpenList(session, kMarkdown);
  PrintItems(session, kMarkdown, {{{"HAT", "50", "100", "10"}, "NO"}});
  ASSERT_TRUE(server.WaitForJobs(2, kJobWait));
  EXPECT_EQ(server.Captured(), firstList + kMarkdown.Heading());
  EXPECT_EQ(server.JobTitles(), (std::vector<std::string>{"MARKUP ON COST", "MARKDOWN ON SELLING PRICE"}));
  QuitFromMenu(session);
}

// No printer at all when the printed copy is asked for: the report after the ready prompt.
TEST_F(PrintingTest, MissingPrinterIsDeviceUnavailable) {
  CupsServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  struct Case {
    const char* name;
    std::vector<std::string> environment;
  };
  const std::vector<Case> cases = {
      {"NoServerOnTheSocket", {"CUPS_SERVER=" + server.serverValue() + ".missing"}},
      {"NoSuchDestination", {"CUPS_SERVER=" + server.serverValue(), "PRINTER=nosuchqueue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.environment = c.environment;
    PtySession session(options);
    ToMenu(session);
    OpenList(session, kMarkupOnCost);
    ExpectReportAfterReadyPrompt(session, "Device unavailable");
  }
  EXPECT_EQ(server.Captured(), "");
}

// The queue's state when a list starts ends the program with its error; a list printed
// before stays printed.
TEST_F(PrintingTest, PrinterStateFailuresEndTheProgram) {
  struct Case {
    const char* name;
    std::function<bool(const CupsServer&)> setUp;
    bool listBefore;
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {"PausedQueue", [](const CupsServer& s) { return s.SetStopped(true); }, false, "Device timeout"},
      {"MediaEmptyReportedDuringTheFirstList",
       [](const CupsServer& s) {
         s.ReportDuringJobs({"+media-empty-error"});
         return true;
       },
       true, "Out of paper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CupsServer server;
    ASSERT_TRUE(server.running()) << server.failure();
    ASSERT_TRUE(c.setUp(server));
    PtySession session(PrintingTo(server));
    ToMenu(session);
    std::string before;
    if (c.listBefore) {
      OpenList(session, kMarkupOnCost);
      PrintItems(session, kMarkupOnCost, {{kWidget}});
      ASSERT_TRUE(server.WaitForJobs(1, kJobWait));
      before = kMarkupOnCost.Heading() + kWidgetLine;
    }
    OpenList(session, kMarkupOnSellingPrice);
    ExpectReportAfterReadyPrompt(session, c.message);
    EXPECT_EQ(server.Captured(), before);
    EXPECT_EQ(server.JobTitles().size(), c.listBefore ? 1u : 0u);
  }
}

// A termination signal while a list is being printed: the job started arrives with the
// heading and every item printed so far, and the terminal is given back.
TEST_F(PrintingTest, TerminationSignalFinishesTheListInProgress) {
  struct Printed {
    Item item;
    std::string line;
  };
  const Printed widget{{kWidget}, kWidgetLine};
  const Printed gadget{{kGadget}, kGadgetLine};
  struct Case {
    const char* name;
    int signal;
    std::vector<Printed> printed;
    bool waitAtPrintQuestion;  // one more item typed, its print question waiting
  };
  const std::vector<Case> cases = {
      {"SigtermAtAnotherItem", SIGTERM, {widget}, false},
      {"SighupAtPrintThisItem", SIGHUP, {widget, gadget}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintingRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost.menuKeys));
    CupsServer& server = run.server;
    PtySession& session = *run.session;
    std::string expected = kMarkupOnCost.Heading();
    for (const Printed& p : c.printed) {
      if (&p != &c.printed.front()) AnswerAnother(session, kMarkupOnCost, "Y");
      TypeItem(session, kMarkupOnCost, p.item);
      expected += p.line;
    }
    ASSERT_TRUE(WaitForLine(session, kMarkupOnCost.questionRow, kAnotherItem));
    if (c.waitAtPrintQuestion) {
      session.Send("Y\r");
      for (const int row : kMarkupOnCost.inputRows) {
        ASSERT_TRUE(WaitForLine(session, row));
        session.Send(row == kMarkupOnCost.inputRows.front() ? "UNPRINTED\r" : "1\r");
      }
      ASSERT_TRUE(WaitForLine(session, kMarkupOnCost.questionRow, kPrintThisItem));
    }
    EXPECT_FALSE(server.WaitForJobs(1, 0ms)) << "the list was printed before it was left";

    session.Signal(c.signal);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(status->signaled);
    EXPECT_EQ(status->signal, c.signal);
    ASSERT_TRUE(server.WaitForJobs(1, kJobWait)) << "the list in progress was lost";
    EXPECT_EQ(server.Captured(), expected);
    EXPECT_EQ(server.JobTitles(), std::vector<std::string>{"MARKUP ON COST"});
    EXPECT_TRUE(session.screen().cursorVisible());
    ExpectModesGivenBack(session);
  }
}

}  // namespace

namespace {

// How long the program waits for the printing system at each step, as the README states it,
// and the slack a loaded machine may need on top.
constexpr auto kPatience = 10s;
constexpr auto kSlack = 4s;
// A termination signal during a wait ends the program within a second; checked generously.
constexpr auto kSignalLimit = 2s;

using Clock = std::chrono::steady_clock;

std::filesystem::path ScratchDir(std::string_view name) {
  std::filesystem::path base = std::filesystem::path(TALLY_BUILD_DIR) / "printers";
  if (base.string().size() > 70) base = std::filesystem::temp_directory_path() / "tally-printers";
  std::filesystem::create_directories(base);
  std::string dir = (base / (std::string(name) + "-XXXXXX")).string();
  if (::mkdtemp(dir.data()) == nullptr) return {};
  return dir;
}

// The second list: a description with letters outside ASCII, typed in UTF-8; the printer gets
// their code-page-437 bytes on a raw queue and the letters themselves everywhere else.
const std::string kLetterDescription = "CAF\xC3\x89 \xC2\xBD KG \xC2\xA3";
const std::string kLetterDescriptionCp437 = "CAF\x90 \xAB KG \x9C";
const std::string kLetterItemTail =
    Spaces(16) + "     4.00" + Spaces(7) + " 50 %" + Spaces(5) + "     2.00" + Spaces(2) + "     6.00\r\n";

// A list's lines as a page shows them.
PageLines Lines(const std::string& text) {
  PageLines lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The third list has a line of the full 80 characters (a field broken at the 80th).
const std::vector<std::string> kTv{"TV", "900001", "1000000"};
const std::string kTvLines = "TV" + Spaces(17) + "%900,001.00" + "99,999.00" + Spaces(5) + " 11.111%" + Spaces(4) +
                             " 10.000%" + Spaces(5) + "%1,000,000.\r\n00\r\n";

// The lists every printer is given: their bytes on a raw printer, and their lines in UTF-8.
struct PrintedList {
  std::string rawBytes;
  PageLines lines;
};
std::vector<PrintedList> Lists() {
  return {{kMarkupOnCost.Heading() + kWidgetLine, Lines(kMarkupOnCost.Heading() + kWidgetLine)},
          {kMarkupOnCost.Heading() + kLetterDescriptionCp437 + kLetterItemTail,
           Lines(kMarkupOnCost.Heading() + kLetterDescription + kLetterItemTail)},
          {kPresentMarkup.Heading() + kTvLines, Lines(kPresentMarkup.Heading() + kTvLines)}};
}

void PrintLists(PtySession& session) {
  ToMenu(session);
  OpenList(session, kMarkupOnCost);
  PrintItems(session, kMarkupOnCost, {{kWidget}});
  OpenList(session, kMarkupOnCost);
  PrintItems(session, kMarkupOnCost, {{{kLetterDescription, "4", "50"}}});
  OpenList(session, kPresentMarkup);
  PrintItems(session, kPresentMarkup, {{kTv}});
}

// The row that shows `text`, if any.
std::optional<int> RowShowing(const VtermScreen& screen, std::string_view text) {
  for (int row = 1; row <= 25; ++row)
    if (screen.Contains(row, text)) return row;
  return std::nullopt;
}

// Until the error report with `message` and the key prompt show; then a key ends the program
// with status 0 and the terminal given back.
void ExpectReport(PtySession& session, std::string_view message, std::chrono::milliseconds limit) {
  ASSERT_TRUE(session.WaitUntil(
      [](const VtermScreen& s) { return RowShowing(s, kKeyPrompt).has_value(); }, limit))
      << "no key prompt within " << limit.count() << " ms; the screen:\n" << ScreenDump(session.screen());
  const auto row = RowShowing(session.screen(), " in module KESTRAVO at address ");
  ASSERT_TRUE(row.has_value()) << ScreenDump(session.screen());
  EXPECT_TRUE(session.screen().Text(*row).starts_with(message)) << session.screen().Text(*row);
  const auto status = session.PressUntilExit("x");
  ASSERT_TRUE(status.has_value()) << "the key did not end the program";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectModesGivenBack(session);
}

// A termination signal ends the program at once, by that signal, with the terminal given back.
void ExpectEndBySignal(PtySession& session, int signal) {
  const auto sent = Clock::now();
  session.Signal(signal);
  const auto status = session.WaitForExit(kSignalLimit);
  ASSERT_TRUE(status.has_value()) << "the program did not end within " << kSignalLimit.count() << " s of the signal";
  EXPECT_LE(Clock::now() - sent, kSignalLimit);
  EXPECT_TRUE(status->signaled);
  EXPECT_EQ(status->signal, signal);
  EXPECT_TRUE(session.screen().cursorVisible());
  ExpectModesGivenBack(session);
}

class TodaysPrintersTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    if (IsSkipped()) return;
    for (const auto& missing : {IppEverywherePrinter::Missing(), testing_support::PageReadersMissing()}) {
      ASSERT_FALSE(missing.has_value()) << *missing;
    }
    ASSERT_TRUE(std::filesystem::exists("/usr/lib/cups/filter/texttopdf"))
        << "CUPS's text filter is not installed (Debian package cups-filters)";
  }
};

// The queue CUPS makes for a driverless printer (lpadmin -m everywhere) as the default: each
// list arrives as one PDF whose page is the list, line for line, on Letter and on A4 paper.
TEST_F(TodaysPrintersTest, IppEverywherePrinterPrintsEachListOnLetterAndA4) {
  for (const std::string paper : {"Letter", "A4"}) {
    SCOPED_TRACE(paper);
    const auto dir = ScratchDir("everywhere");
    IppEverywherePrinter printer(dir);
    ASSERT_TRUE(printer.running()) << printer.failure();
    CupsServer server;
    ASSERT_TRUE(server.running()) << server.failure();
    ASSERT_EQ(server.AddQueue("everywhere", printer.uri(), "everywhere", {"PageSize=" + paper}), "");
    ASSERT_EQ(server.SetDefault("everywhere"), "");
    PtySession session(PrintingTo(server));
    PrintLists(session);
    QuitFromMenu(session);
    const auto lists = Lists();
    ASSERT_TRUE(server.WaitForEndedJobs(lists.size(), 30s)) << "the printer did not finish the jobs; the server's log:\n"
                                                            << server.LogTail();
    const auto documents = printer.Documents();
    ASSERT_EQ(documents.size(), lists.size()) << "the printer did not get one document per list";
    for (std::size_t i = 0; i < lists.size(); ++i) {
      EXPECT_TRUE(testing_support::PdfPrints(documents[i], lists[i].lines)) << documents[i];
    }
    EXPECT_EQ(server.JobStates(), std::vector<int>(lists.size(), IPP_JSTATE_COMPLETED));
    std::filesystem::remove_all(dir);
  }
}

// CUPS's generic PostScript driver to a network printer, and a raw queue to a receipt printer.
TEST_F(TodaysPrintersTest, PostScriptAndRawPrintersPrintEachList) {
  struct Case {
    const char* name;
    std::string model;
    std::vector<std::string> options;
    bool raw;
  };
  const std::vector<Case> cases = {
      {"PostScriptLetter", "drv:///sample.drv/generic.ppd", {"PageSize=Letter"}, false},
      {"PostScriptA4", "drv:///sample.drv/generic.ppd", {"PageSize=A4"}, false},
      {"Raw", "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketCapture device;
    ASSERT_TRUE(device.listening());
    CupsServer server;
    ASSERT_TRUE(server.running()) << server.failure();
    ASSERT_EQ(server.AddQueue("network", device.uri(), c.model, c.options), "");
    ASSERT_EQ(server.SetDefault("network"), "");
    PtySession session(PrintingTo(server));
    PrintLists(session);
    QuitFromMenu(session);
    const auto lists = Lists();
    ASSERT_TRUE(device.WaitForDocuments(lists.size(), 30s)) << "the printer did not get one document per list";
    const auto documents = device.Documents();
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (c.raw) {
        EXPECT_EQ(documents[i], lists[i].rawBytes);
      } else {
        EXPECT_TRUE(documents[i].starts_with("%!PS")) << documents[i].substr(0, 200);
        EXPECT_TRUE(testing_support::PostScriptPrints(documents[i], lists[i].lines));
      }
    }
  }
}

// Nothing is held open while the user types: a pause longer than the server's Timeout between
// the heading and the item, or the server restarted there, loses nothing.
TEST_F(PrintingTest, PauseOrRestartBetweenHeadingAndItemLosesNothing) {
  struct Case {
    const char* name;
    std::function<bool(CupsServer&)> between;
  };
  const std::vector<Case> cases = {
      {"PauseLongerThanTheServerTimeout",
       [](CupsServer&) {
         std::this_thread::sleep_for(5s);
         return true;
       }},
      {"ServerRestarted", [](CupsServer& s) { return s.Restart(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintingRun run(CupsServer::Options{.timeoutSeconds = 2});
    ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost.menuKeys));
    CupsServer& server = run.server;
    PtySession& session = *run.session;
    ASSERT_TRUE(WaitForLine(session, kMarkupOnCost.inputRows.front()));
    ASSERT_TRUE(c.between(server)) << server.failure();
    PrintItems(session, kMarkupOnCost, {{kWidget}});
    ASSERT_TRUE(server.WaitForJobs(1, kJobWait)) << "the list was lost";
    EXPECT_EQ(server.Captured(), kMarkupOnCost.Heading() + kWidgetLine);
    QuitFromMenu(session);
  }
}

// The server gone when the list is submitted: the user is told, and the terminal is given back.
TEST_F(PrintingTest, ServerGoneAtSubmissionIsAnIoError) {
  PrintingRun run;
  ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost.menuKeys));
  CupsServer& server = run.server;
  PtySession& session = *run.session;
  TypeItem(session, kMarkupOnCost, {kWidget});
  server.Stop();
  AnswerAnother(session, kMarkupOnCost, "N");
  ExpectReport(session, "Device I/O error", kPatience + kSlack);
}

// Servers that stop answering: one that never answers and one that answers a request in part,
// when the list starts; and a server stopped while the list is submitted. Each ends with its
// error within the stated time, or at once on SIGTERM, with the terminal given back.
TEST_F(PrintingTest, StalledServersEndWithTheirErrorOrAtOnceOnSigterm) {
  enum class Stall { NeverAnswers, AnswersInPart, StoppedAtSubmission };
  struct Case {
    const char* name;
    Stall stall;
    bool sigterm;
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {"NeverAnswers", Stall::NeverAnswers, false, "Device timeout"},
      {"AnswersInPart", Stall::AnswersInPart, false, "Device timeout"},
      {"StoppedAtSubmission", Stall::StoppedAtSubmission, false, "Device I/O error"},
      {"NeverAnswersThenSigterm", Stall::NeverAnswers, true, ""},
      {"AnswersInPartThenSigterm", Stall::AnswersInPart, true, ""},
      {"StoppedAtSubmissionThenSigterm", Stall::StoppedAtSubmission, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = ScratchDir("stalled");
    std::optional<StalledServer> stalled;
    std::optional<CupsServer> server;
    PtyOptions options;
    if (c.stall == Stall::StoppedAtSubmission) {
      server.emplace();
      ASSERT_TRUE(server->running()) << server->failure();
      options = PrintingTo(*server);
    } else {
      stalled.emplace(dir / "cups.sock",
                      c.stall == Stall::NeverAnswers ? StalledServer::Answer::None : StalledServer::Answer::Part);
      ASSERT_TRUE(stalled->listening());
      options.environment = {"CUPS_SERVER=" + stalled->serverValue()};
    }
    PtySession session(options);
    ToMenu(session);
    OpenList(session, kMarkupOnCost);
    if (c.stall == Stall::StoppedAtSubmission) {
      TypeItem(session, kMarkupOnCost, {kWidget});
      server->Pause();
      AnswerAnother(session, kMarkupOnCost, "N");
    }
    const auto waitStart = Clock::now();
    if (c.sigterm) {
      std::this_thread::sleep_for(1500ms);  // well into the wait
      ExpectEndBySignal(session, SIGTERM);
    } else {
      ExpectReport(session, c.message, kPatience + kSlack);
      EXPECT_GE(Clock::now() - waitStart, kPatience - 1s) << "gave up before the stated time";
    }
    if (server) server->Resume();
    std::filesystem::remove_all(dir);
  }
}

// A termination signal at an input while the server has stopped answering: the list gets a
// last short chance and the program ends at once, not after the whole wait for the server.
TEST_F(PrintingTest, SigtermAtAnInputWithTheServerStoppedEndsAtOnce) {
  PrintingRun run;
  ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost.menuKeys));
  CupsServer& server = run.server;
  PtySession& session = *run.session;
  TypeItem(session, kMarkupOnCost, {kWidget});
  ASSERT_TRUE(WaitForLine(session, kMarkupOnCost.questionRow, kAnotherItem));
  server.Pause();
  ExpectEndBySignal(session, SIGTERM);
  server.Resume();
}

// The printing library is loaded by the first list, not at start; where it cannot be loaded,
// the printer is unavailable.
TEST_F(PrintingTest, PrintingLibraryIsLoadedByTheFirstList) {
  const auto mapsHoldCups = [](const PtySession& session) {
    std::ifstream maps("/proc/" + std::to_string(session.pid()) + "/maps");
    std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find("libcups.so") != std::string::npos;
  };
  CupsServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  {
    PtySession session(PrintingTo(server));
    ToMenu(session);
    EXPECT_FALSE(mapsHoldCups(session)) << "libcups is loaded before anything is printed";
    OpenList(session, kMarkupOnCost);
    ASSERT_TRUE(WaitForLine(session, kMarkupOnCost.inputRows.front()));
    EXPECT_TRUE(mapsHoldCups(session));
    PrintItems(session, kMarkupOnCost, {{kWidget}});
    ASSERT_TRUE(server.WaitForJobs(1, kJobWait));
    QuitFromMenu(session);
  }
  // A libcups.so.2 that is no library, found first.
  const auto dir = ScratchDir("nolibcups");
  std::ofstream(dir / "libcups.so.2") << "not a library\n";
  PtySession session(PrintingTo(server, {"LD_LIBRARY_PATH=" + dir.string()}));
  ToMenu(session);
  OpenList(session, kMarkupOnCost);
  ExpectReportAfterReadyPrompt(session, "Device unavailable");
  EXPECT_EQ(server.JobTitles().size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
