// Every way the program can end gives the terminal back as it found it: its modes, the cursor
// shown in its default shape, the default colours, the keyboard protocol popped and the whole
// screen scrolling again. One table of ways out, the same checks after each.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "support/pty_session.hpp"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::TerminalCursorShape;
using testing_support::VtermScreen;

constexpr std::string_view kKeyPrompt = "Hit any key to return to system";
constexpr std::string_view kPushProtocol = "\x1b[>1u";
constexpr std::string_view kPopProtocol = "\x1b[<u";
constexpr std::string_view kTextWindowRegion = "\x1b[1;24r";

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
  ASSERT_NO_FATAL_FAILURE(way.end(session));
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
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
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()))
      << "the terminal's modes are not those it had before the program started";
  VtermScreen& screen = session.screen();
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorShape(), TerminalCursorShape::Block) << "the terminal's default shape";
  EXPECT_EQ(screen.pen().foreground, -1) << "the terminal's own colours";
  EXPECT_EQ(screen.pen().background, -1);
  EXPECT_FALSE(screen.pen().blink);
  const auto lastPush = out.rfind(kPushProtocol);
  if (lastPush != std::string::npos) {
    EXPECT_NE(out.find(kPopProtocol, lastPush), std::string::npos) << "not popped";
  }
  EXPECT_TRUE(WholeScreenScrolls(screen)) << "a scroll region is left set";
}

}  // namespace
