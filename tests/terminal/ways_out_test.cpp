// Every way the program can end gives the terminal back as it found it: its modes, the cursor
// shown in its default shape, the default colours, the keyboard protocol popped and the whole
// screen scrolling again. One table of ways out, the same checks after each.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/cups_server.hpp"
#include "support/printing_run.hpp"
#include "support/program_texts.hpp"
#include "support/pty_session.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::CupsServer;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TerminalCursorShape;
using testing_support::Stream;
using testing_support::VtermScreen;
using testing_support::PrintingRun;
using testing_support::WaitForLine;
using testing_support::kKeyPrompt;

constexpr std::string_view kPushProtocol = "\x1b[>1u";
constexpr std::string_view kPopProtocol = "\x1b[<u";
constexpr std::string_view kTextWindowRegion = "\x1b[1;24r";
constexpr std::string_view kKeyboardModes = "\x1b[?1l\x1b>";
// What a run that only waits, draws and reads a few keys may cost at most: far above what it
// takes, far below what a loop that spins would.
constexpr auto kCalmCpu = 500ms;

// The title screen reads a line that a text input rejects, and its "Redo from start" scrolls
// the text window: from then on the terminal has the window's scroll region set. Then Enter
// goes on to the menu.
constexpr std::string_view kUnreadableLine = "a,b\r";

void ToMenu(PtySession& session) {
  ASSERT_TRUE(session.WaitForInput()) << "the title screen waits for Enter";
  session.Send(kUnreadableLine);
  ASSERT_TRUE(session.WaitUntil([&](const VtermScreen& s) {
    return s.Contains(23, "Redo from start") && s.cursorVisible() &&
           session.output().find(kTextWindowRegion) != std::string::npos;
  }));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(2, "SELECT OPTION BY NUMBER"));
  ASSERT_TRUE(session.WaitForInputAt(3, 2));
}

// From the menu to a calculator's description input, without a printed copy.
void ToCalculator(PtySession& session, std::string_view option, int row, int column) {
  session.Send(std::string(option) + "\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, "PRINTED COPY") && s.cursorVisible(); }));
  session.Send("N\r");
  ASSERT_TRUE(session.WaitForInputAt(row, column));
}

bool ShownAnywhere(const VtermScreen& screen, std::string_view text) {
  for (int row = 1; row <= 25; ++row)
    if (screen.Contains(row, text)) return true;
  return false;
}

void AnswerKeyPrompt(PtySession& session) {
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return ShownAnywhere(s, kKeyPrompt); }));
  ASSERT_TRUE(session.PressUntilExit("x").has_value()) << "the key prompt did not end the program";
}

struct WayOut {
  const char* name;
  bool redirectedInput;  // the keys come through a pipe, not from the terminal
  // Ends the program, from the menu.
  std::function<void(PtySession&)> end;
  // The signal the program dies of; 0: it exits with status 0.
  int signal = 0;
};

std::function<void(PtySession&)> SendSignal(int signal) {
  return [signal](PtySession& s) { s.Signal(signal); };
}

const WayOut kWaysOut[] = {
    {"QuitChoice", false, [](PtySession& s) { s.Send("5\r"); }},
    {"ErrorReport", false,
     [](PtySession& s) {
       ASSERT_NO_FATAL_FAILURE(ToCalculator(s, "2", 5, 22));
       s.Send("WIDGET\r");
       ASSERT_TRUE(s.WaitForInputAt(7, 23));
       s.Send("5\r");
       ASSERT_TRUE(s.WaitForInputAt(9, 23));
       s.Send("0\r");
       ASSERT_TRUE(s.WaitForText(10, "Division by zero"));
       AnswerKeyPrompt(s);
     }},
    {"CtrlCAtAnInput", false,
     [](PtySession& s) {
       ASSERT_NO_FATAL_FAILURE(ToCalculator(s, "1", 6, 27));
       s.Send("WIDGET\r");
       ASSERT_TRUE(s.WaitForInputAt(8, 28));
       s.Send("12\x03");
       ASSERT_TRUE(s.WaitForText(8, "$12*Break*"));
       AnswerKeyPrompt(s);
     }},
    {"SigintIsABreak", false,
     [](PtySession& s) {
       s.Signal(SIGINT);
       ASSERT_TRUE(s.WaitForText(3, "*Break*"));
       ASSERT_TRUE(s.WaitForText(4, kKeyPrompt));
       ASSERT_TRUE(s.PressUntilExit("\r").has_value());
     }},
    // Keys from a pipe, which ends at the menu: a break, and no key prompt to wait for.
    {"EndOfRedirectedInput", true,
     [](PtySession& s) {
       s.EndInput();
       ASSERT_TRUE(s.WaitForExit().has_value()) << "the program waited on ended input";
       EXPECT_TRUE(s.screen().Contains(3, "*Break*"));
       EXPECT_FALSE(ShownAnywhere(s.screen(), kKeyPrompt));
     }},
    {"Sigterm", false, SendSignal(SIGTERM), SIGTERM},
    {"Sighup", false, SendSignal(SIGHUP), SIGHUP},
    {"Sigquit", false, SendSignal(SIGQUIT), SIGQUIT},
    // While the key prompt waits, with the cursor hidden.
    {"SigtermAtTheKeyPrompt", false,
     [](PtySession& s) {
       s.Send("\x03");
       ASSERT_TRUE(s.WaitForText(4, kKeyPrompt));
       ASSERT_TRUE(s.WaitUntil([](const VtermScreen& screen) { return !screen.cursorVisible(); }));
       s.Signal(SIGTERM);
     },
     SIGTERM},
    {"Sigsegv", false, SendSignal(SIGSEGV), SIGSEGV},
    {"Sigabrt", false, SendSignal(SIGABRT), SIGABRT},
};

// A line end on the last row scrolls all 25 rows when no scroll region is left set (with the
// text window's region of rows 1 to 24, the cursor below it would not move the screen at all).
bool WholeScreenScrolls(VtermScreen& screen) {
  screen.Feed("\x1b[0m\x1b[25;1HMARK\n");
  return screen.Text(24, 1, 4) == "MARK";
}

// The terminal as the program found it: its modes, the cursor shown in the default shape, the
// default colours, the keyboard protocol popped and no scroll region.
void ExpectTerminalGivenBack(PtySession& session) {
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()))
      << "the terminal's modes are not those it had before the program started";
  VtermScreen& screen = session.screen();
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorShape(), TerminalCursorShape::Block) << "the terminal's default shape";
  EXPECT_EQ(screen.pen().foreground, -1) << "the terminal's own colours";
  EXPECT_EQ(screen.pen().background, -1);
  EXPECT_FALSE(screen.pen().blink);
  const std::string& out = session.output();
  const auto lastPush = out.rfind(kPushProtocol);
  if (lastPush != std::string::npos) {
    EXPECT_NE(out.find(kPopProtocol, lastPush), std::string::npos) << "not popped";
  }
  EXPECT_TRUE(WholeScreenScrolls(screen)) << "a scroll region is left set";
}

// The program has ended, without using the processor for nothing on the way; the figures are
// printed: how long it took to end from `ending` (when the way out began), and its processor
// time in all.
void ExpectCalm(const PtySession& session, Clock::time_point ending) {
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ending);
  ASSERT_TRUE(session.cpuTime().has_value()) << "the program has not ended";
  EXPECT_LT(*session.cpuTime(), kCalmCpu) << "it used the processor without need";
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::printf("[ figures  ] %s.%s: ended %lld ms after the way out began, %.1f ms processor time\n",
              test->test_suite_name(), test->name(), static_cast<long long>(took.count()),
              std::chrono::duration<double, std::milli>(*session.cpuTime()).count());
}

// The quit choice from the menu: the program ends calmly with status 0, the terminal as it was.
void QuitCalmly(PtySession& session) {
  const auto ending = Clock::now();
  session.Send("5\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  ExpectCalm(session, ending);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectTerminalGivenBack(session);
}

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class WaysOutTest : public ::testing::TestWithParam<WayOut> {};

INSTANTIATE_TEST_SUITE_P(EveryWayOut, WaysOutTest, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(WaysOutTest, GivesTheTerminalBack) {
  const WayOut& way = GetParam();
  PtyOptions options;
  options.keyboardProtocol = true;
  if (way.redirectedInput) {
    options.redirectedInput = "";
    options.keepInputOpen = true;
  }
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(ToMenu(session));
  ASSERT_FALSE(testing_support::SameModes(session.Modes(), session.modesAtStart())) << "raw mode was never taken";
  const auto ending = Clock::now();
  ASSERT_NO_FATAL_FAILURE(way.end(session));
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  ExpectCalm(session, ending);
  if (way.signal == 0) {
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
  } else {
    EXPECT_TRUE(status->signaled);
    EXPECT_EQ(status->signal, way.signal);
  }

  const std::string& out = session.output();
  // The program did change the terminal, so giving it back is no accident (a keyboard on a
  // pipe is never asked for the protocol).
  ASSERT_NE(out.find(kTextWindowRegion), std::string::npos) << "the text window's region was never set";
  ASSERT_NE(out.find("\x1b[4 q"), std::string::npos) << "the cursor shape was never changed";
  if (!way.redirectedInput) {
    ASSERT_NE(out.find(kPushProtocol), std::string::npos) << "the keyboard protocol was never pushed";
  }
  ExpectTerminalGivenBack(session);
}

// --- A price list in progress ---------------------------------------------------------------

// Why the list cannot be printed to a private CUPS server here, or nothing.
std::optional<std::string> NoPrivateServer() {
  if (testing_support::PrinterDevicePresent()) return "/dev/lp0 or /dev/usb/lp0 exists: the program would print there";
  return CupsServer::Missing();
}

constexpr std::string_view kMarkupOnCost = "1\r";

// With the list of markup on cost open: one item printed, and the program waiting at
// "ANOTHER ITEM ?" with the list still open.
void PrintOneItem(PtySession& session) {
  for (const auto& [row, typed] : {std::pair{6, "WIDGET"}, std::pair{8, "19.99"}, std::pair{10, "25"}}) {
    ASSERT_TRUE(WaitForLine(session, row, ""));
    session.Send(std::string(typed) + "\r");
  }
  ASSERT_TRUE(WaitForLine(session, 16, "PRINT THIS ITEM"));
  session.Send("Y\r");
  ASSERT_TRUE(WaitForLine(session, 16, "ANOTHER ITEM"));
}

PtyOptions WithKeyboardProtocol() {
  PtyOptions options;
  options.keyboardProtocol = true;
  return options;
}

// The same list as it prints when it is left the ordinary way, back to the menu.
const std::string& WholeList() {
  static const std::string list = [] {
    PrintingRun run;
    run.Start(kMarkupOnCost, WithKeyboardProtocol());
    if (!run.session) return std::string();
    PtySession& session = *run.session;
    PrintOneItem(session);
    session.Send("N\r");
    EXPECT_TRUE(session.WaitForMainMenu());
    EXPECT_TRUE(run.server.WaitForJobs(1, 5s));
    return run.server.Captured();
  }();
  return list;
}

class ListInProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = NoPrivateServer()) GTEST_SKIP() << "no private CUPS server: " << *missing;
    ASSERT_FALSE(WholeList().empty()) << "the list did not print the ordinary way";
  }
};

// Each signal whose default action ends the program first finishes the list in progress and
// gives the terminal back, then ends with the signal's own status.
struct EndingSignal {
  const char* name;
  int signal;
};

const EndingSignal kEndingSignals[] = {
    {"Sigterm", SIGTERM},     {"Sighup", SIGHUP},     {"Sigquit", SIGQUIT},   {"Sigpipe", SIGPIPE},
    {"Sigxfsz", SIGXFSZ},     {"Sigusr1", SIGUSR1},   {"Sigusr2", SIGUSR2},   {"Sigalrm", SIGALRM},
    {"Sigvtalrm", SIGVTALRM}, {"Sigprof", SIGPROF},   {"Sigxcpu", SIGXCPU},   {"Sigio", SIGIO},
    {"Sigpwr", SIGPWR},       {"Sigsys", SIGSYS},     {"Sigtrap", SIGTRAP},   {"Sigstkflt", SIGSTKFLT},
    {"Sigrtmin", SIGRTMIN},
};

class EndingSignalTest : public ListInProgressTest, public ::testing::WithParamInterface<EndingSignal> {};

INSTANTIATE_TEST_SUITE_P(EverySignalThatEnds, EndingSignalTest, ::testing::ValuesIn(kEndingSignals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EndingSignalTest, FinishesTheListAndGivesTheTerminalBack) {
  PrintingRun run;
  ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost, WithKeyboardProtocol()));
  CupsServer& server = run.server;
  PtySession& session = *run.session;
  ASSERT_NO_FATAL_FAILURE(PrintOneItem(session));
  const auto ending = Clock::now();
  session.Signal(GetParam().signal);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  ExpectCalm(session, ending);
  EXPECT_TRUE(status->signaled);
  EXPECT_EQ(status->signal, GetParam().signal);
  ASSERT_TRUE(server.WaitForJobs(1, 5s)) << "the list in progress was lost";
  EXPECT_EQ(server.Captured(), WholeList());
  ExpectTerminalGivenBack(session);
}

// Standard output into a pipe that goes away (| head, | tee): the terminal is gone. The list
// is finished, the keyboard's terminal given back, and the program ends with status 1 and says
// why; the SIGPIPE of its own write does not end it.
TEST_F(ListInProgressTest, AScreenPipeThatGoesAwayEndsWithStatusOne) {
  PrintingRun run;
  PtyOptions options = WithKeyboardProtocol();
  options.output = Stream::Pipe();
  ASSERT_NO_FATAL_FAILURE(run.Start(kMarkupOnCost, options));
  CupsServer& server = run.server;
  PtySession& session = *run.session;
  ASSERT_NO_FATAL_FAILURE(PrintOneItem(session));
  const auto ending = Clock::now();
  session.CloseOutputPipe();
  session.Send("Y\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  ExpectCalm(session, ending);
  EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
  EXPECT_EQ(status->code, 1);
  EXPECT_NE(session.errorOutput().find("cannot be written"), std::string::npos) << session.errorOutput();
  EXPECT_NE(session.errorOutput().find("Broken pipe"), std::string::npos) << session.errorOutput();
  ASSERT_TRUE(server.WaitForJobs(1, 5s)) << "the list in progress was lost";
  EXPECT_EQ(server.Captured(), WholeList());
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()));
  const std::string& out = session.output();
  EXPECT_NE(out.find(kPopProtocol, out.rfind(kPushProtocol)), std::string::npos) << "not popped";
}

// --- Standard streams that are not the terminal -------------------------------------------------

struct StreamCase {
  const char* name;
  Stream input;
  Stream output;
  std::optional<rlim_t> fileSizeLimit;
  int status;
  std::string_view message;  // in what it writes to standard error; empty: nothing written
};

std::string ScratchFile() { return (std::filesystem::temp_directory_path() / ("tally-screen-" + std::to_string(::getpid()))).string(); }

const StreamCase kStreamCases[] = {
    // The title's input meets the end of input at once: a break, no key prompt.
    {"StandardInputClosed", Stream::Closed(), {}, {}, 0, ""},
    {"StandardOutputClosed", {}, Stream::Closed(), {}, 1, "standard output is closed"},
    {"StandardOutputOnDevFull", {}, Stream::File("/dev/full"), {}, 1, "No space left on device"},
    // The first frame passes the file size limit: the SIGXFSZ of that write does not end it.
    {"StandardOutputPastTheFileSizeLimit", {}, Stream::File(ScratchFile()), 1024, 1, "File too large"},
};

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

INSTANTIATE_TEST_SUITE_P(StreamsOtherThanTheTerminal, StreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StreamTest, EndsWithoutHangingAndGivesTheTerminalBack) {
  const StreamCase& c = GetParam();
  PtyOptions options;
  options.keyboardProtocol = true;
  options.input = c.input;
  options.output = c.output;
  options.fileSizeLimit = c.fileSizeLimit;
  const auto ending = Clock::now();
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  ExpectCalm(session, ending);
  EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
  EXPECT_EQ(status->code, c.status);
  session.WaitUntil([](const VtermScreen&) { return true; }, 100ms);
  if (c.message.empty()) {
    EXPECT_EQ(session.errorOutput(), "");
  } else {
    EXPECT_NE(session.errorOutput().find(c.message), std::string::npos) << session.errorOutput();
  }
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()));
  const std::string& out = session.output();
  if (const auto push = out.rfind(kPushProtocol); push != std::string::npos) {
    EXPECT_NE(out.find(kPopProtocol, push), std::string::npos) << "not popped";
  }
  // The terminal is only the keyboard here: it is asked about the keyboard, never about a screen
  // it does not show (no position request, no REP probe left on it).
  if (c.output.kind != Stream::Kind::Terminal) {
    EXPECT_EQ(out.find("\x1b[6n"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2b"), std::string::npos);
  }
  if (c.output.kind == Stream::Kind::File && c.output.path != "/dev/full") std::filesystem::remove(c.output.path);
}

// --- A terminal that does not take the output ---------------------------------------------------

// A terminal that stops taking output (XOFF, Scroll Lock) or stops reading it (a frozen client,
// its buffer full) while a frame goes out: SIGTERM and SIGHUP still end the program within a
// second, with the terminal's modes given back.
TEST(FrozenTerminalTest, TerminationSignalsEndTheProgramWithinASecond) {
  for (const bool suspended : {true, false}) {
    for (const int signal : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(suspended ? "output suspended, " : "output not read, ") + ::strsignal(signal));
      PtyOptions options;
      options.keyboardProtocol = true;
      PtySession session(options);
      ASSERT_NO_FATAL_FAILURE(ToMenu(session));
      constexpr int kRepaints = 150;
      std::size_t repaint = 0;
      if (suspended) {
        session.SuspendOutput();
        session.Send("2");
      } else {
        std::size_t before = session.output().size();
        session.Resize(26, 80);
        ASSERT_TRUE(session.WaitForText(2, "SELECT OPTION BY NUMBER"));
        ASSERT_TRUE(session.StillRunningAfter(50ms));
        repaint = session.output().size() - before;
        // Repaints until far more waits to be written than the terminal's buffers hold.
        session.StopReading();
        for (int i = 0; i < kRepaints; ++i) {
          session.Resize(25 + i % 2, 80);
          ASSERT_TRUE(session.StillRunningAfter(5ms));
        }
      }
      ASSERT_TRUE(session.StillRunningAfter(100ms));
      const std::size_t shown = session.output().size();
      const auto signalled = Clock::now();
      session.Signal(signal);
      const auto status = session.WaitForExit(3s);
      const auto took = Clock::now() - signalled;
      session.ResumeOutput();
      session.ResumeReading();
      session.StillRunningAfter(50ms);
      if (!suspended) {
        EXPECT_LT(session.output().size() - shown, kRepaints * repaint / 2)
            << "the terminal's buffer never filled: the program did not have to wait";
      }
      ASSERT_TRUE(status.has_value()) << "the program did not end";
      ExpectCalm(session, signalled);
      EXPECT_LT(took, 1s);
      EXPECT_TRUE(status->signaled);
      EXPECT_EQ(status->signal, signal);
      EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()));
    }
  }
}

// --- Endless input ---------------------------------------------------------------------------

// Keys without end (< /dev/zero): the screen is shown all the same and kept up while they
// arrive, memory stays flat, and SIGTERM ends the program at once with its own status.
TEST(FloodTest, EndlessInputStillShowsTheScreenAndEndsAtOnce) {
  PtyOptions options;
  options.input = Stream::File("/dev/zero");
  options.recordOutput = false;  // a bell for each frame, or more
  PtySession session(options);
  const auto started = Clock::now();
  ASSERT_TRUE(session.WaitForText(6, "TALLYCRAFTWORK", 3s)) << "no frame came";
  ASSERT_TRUE(session.StillRunningAfter(2s));
  const long memoryBefore = session.ResidentKilobytes();
  const int bellsBefore = session.screen().bells();
  ASSERT_TRUE(session.StillRunningAfter(std::chrono::duration_cast<std::chrono::milliseconds>(10s - (Clock::now() - started))));
  const long memoryAfter = session.ResidentKilobytes();
  const int bellsAfter = session.screen().bells();
  EXPECT_GT(memoryBefore, 0);
  EXPECT_LT(memoryAfter - memoryBefore, 4096) << "kilobytes more after 8 s of keys: " << memoryBefore << " -> "
                                              << memoryAfter;
  // About one frame for each 50 ms; each rings the bell for the keys it follows.
  EXPECT_GE(bellsAfter - bellsBefore, 40) << "the frames stopped";
  const auto signalled = Clock::now();
  session.Signal(SIGTERM);
  const auto status = session.WaitForExit(3s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_LT(Clock::now() - signalled, 1s);
  EXPECT_TRUE(status->signaled);
  EXPECT_EQ(status->signal, SIGTERM);
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()));
  ASSERT_TRUE(session.cpuTime().has_value());
  // Busy with the keys all along, but in one thread: never more than the time it ran.
  EXPECT_LT(*session.cpuTime(), Clock::now() - started + 500ms);
  std::printf("[ figures  ] endless input: %ld -> %ld kB resident, %d bells in 8 s, %.2f s processor time in %.2f s\n",
              memoryBefore, memoryAfter, bellsAfter - bellsBefore,
              std::chrono::duration<double>(*session.cpuTime()).count(),
              std::chrono::duration<double>(Clock::now() - started).count());
}

// --- Job control -----------------------------------------------------------------------------

// Stopped by job control, the program first gives the terminal back (the shell gets its own
// modes and plain keys); continued in the foreground it takes the terminal again, with the
// keyboard's modes, and repaints.
class StopSignalTest : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(EveryStopSignal, StopSignalTest, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

TEST_P(StopSignalTest, GivesTheTerminalBackAndTakesItAgainWhenContinued) {
  PtyOptions options;
  options.keyboardProtocol = true;
  options.jobControl = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(ToMenu(session));
  session.Signal(GetParam());
  const auto stop = session.WaitForStop();
  ASSERT_TRUE(stop.has_value()) << "the program did not stop";
  EXPECT_EQ(*stop, GetParam());
  ExpectTerminalGivenBack(session);

  session.screen().Feed("\x1b[2J");  // the shell's own use of the terminal
  const std::size_t stoppedAt = session.output().size();
  session.ContinueInForeground();
  ASSERT_TRUE(session.WaitForMainMenu()) << "no repaint after the continue";
  EXPECT_EQ(session.Modes().c_lflag & (ICANON | ECHO), 0u) << "raw mode was not taken again";
  const std::string resumed = session.output().substr(stoppedAt);
  EXPECT_NE(resumed.find(kKeyboardModes), std::string::npos) << "cursor keys and keypad not set again";
  EXPECT_NE(resumed.find(kPushProtocol), std::string::npos) << "the keyboard protocol was not pushed again";

  ASSERT_NO_FATAL_FAILURE(QuitCalmly(session));
}

// Continued in the background (the shell's bg), it does not take the terminal from the shell:
// it stops again, as a background job that wants the terminal, until it is brought back.
TEST(JobControlTest, ContinuedInTheBackgroundItStopsAgainUntilItIsInFront) {
  PtyOptions options;
  options.keyboardProtocol = true;
  options.jobControl = true;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(ToMenu(session));
  session.Signal(SIGTSTP);
  ASSERT_EQ(session.WaitForStop(), SIGTSTP);
  const std::size_t stoppedAt = session.output().size();
  session.ContinueInBackground();
  ASSERT_EQ(session.WaitForStop(), SIGTTOU);
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart())) << "taken from the background";
  EXPECT_EQ(session.output().size(), stoppedAt) << "wrote to the terminal from the background";
  session.screen().Feed("\x1b[2J");
  session.ContinueInForeground();
  ASSERT_TRUE(session.WaitForMainMenu());
  EXPECT_EQ(session.Modes().c_lflag & (ICANON | ECHO), 0u) << "raw mode was not taken again";
  ASSERT_NO_FATAL_FAILURE(QuitCalmly(session));
}

// Started in the background (`tallycraftwork &`), it leaves the terminal alone and stops as a
// background job that wants the terminal does, until the shell brings it to the front.
TEST(JobControlTest, StartedInTheBackgroundItWaitsForTheFront) {
  PtyOptions options;
  options.jobControl = true;
  options.startInBackground = true;
  PtySession session(options);
  ASSERT_EQ(session.WaitForStop(), SIGTTOU);
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart())) << "taken from the background";
  EXPECT_EQ(session.output(), "") << "wrote to the terminal from the background";
  session.ContinueInForeground();
  ASSERT_TRUE(session.PassTitleScreen());
  ASSERT_NO_FATAL_FAILURE(QuitCalmly(session));
}

}  // namespace
