// What the terminal answers at start: the cursor style it had, given back exactly at every way
// out (the crash handler's included), or the default where it does not answer; and whether it
// shows UTF-8: a terminal that shows bytes gets a message on how to switch it, status 1 and
// the terminal as before. Answers split, late or missing never type anything.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "support/pty_session.hpp"
#include "support/screen_snapshot.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenSnapshot;
using testing_support::TerminalCursorShape;
using testing_support::VtermScreen;

constexpr std::string_view kSteadyBar = "\x1b[6 q";
constexpr std::string_view kTitleInput = "To Continue___";

bool TitleWaits(const VtermScreen& s) { return s.cursorVisible() && s.Contains(23, kTitleInput); }

struct WayOut {
  const char* name;
  std::function<void(PtySession&)> end;
  int signal;  // the signal that ends the program; 0: it exits
};

void Quit(PtySession& s) {
  ASSERT_TRUE(s.PassTitleScreen());
  s.Send("5\r");
}

const WayOut kWaysOut[] = {
    {"Quit", Quit, 0},
    {"CtrlCAndAKey",
     [](PtySession& s) {
       ASSERT_TRUE(s.PassTitleScreen());
       s.Send("\x03");
       ASSERT_TRUE(s.WaitForText(4, "Hit any key"));
       ASSERT_TRUE(s.PressUntilExit("x").has_value());
     },
     0},
    {"Sigterm", [](PtySession& s) { ASSERT_TRUE(s.PassTitleScreen()); s.Signal(SIGTERM); }, SIGTERM},
    // The crash handler's bytes, armed once the answer came.
    {"Sigsegv", [](PtySession& s) { ASSERT_TRUE(s.PassTitleScreen()); s.Signal(SIGSEGV); }, SIGSEGV},
    {"Sigabrt", [](PtySession& s) { ASSERT_TRUE(s.PassTitleScreen()); s.Signal(SIGABRT); }, SIGABRT},
};

class CursorStyleTest : public ::testing::TestWithParam<WayOut> {};

INSTANTIATE_TEST_SUITE_P(EveryWayOut, CursorStyleTest, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CursorStyleTest, TheStyleTheTerminalHadIsGivenBack) {
  const WayOut& way = GetParam();
  PtyOptions options;
  options.terminalSetUp = kSteadyBar;
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(way.end(session));
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signaled ? status->signal : 0, way.signal);
  ASSERT_NE(session.output().find("\x1b[4 q"), std::string::npos) << "the cursor's shape was never changed";
  EXPECT_EQ(session.screen().cursorShape(), TerminalCursorShape::Bar);
  EXPECT_FALSE(session.screen().cursorBlinks());
  EXPECT_TRUE(session.screen().cursorVisible());
}

// Before a stop the terminal gets its style back, and the program's shapes again after.
TEST(CursorStyleStopTest, StopGivesTheStyleBackAndContinueTakesItAgain) {
  PtyOptions options;
  options.terminalSetUp = kSteadyBar;
  options.jobControl = true;
  PtySession session(options);
  ASSERT_TRUE(session.PassTitleScreen());
  session.Signal(SIGTSTP);
  ASSERT_EQ(session.WaitForStop(), SIGTSTP);
  EXPECT_EQ(session.screen().cursorShape(), TerminalCursorShape::Bar);
  session.ContinueInForeground();
  ASSERT_TRUE(session.WaitUntil(
      [](const VtermScreen& s) { return s.cursorVisible() && s.cursorShape() == TerminalCursorShape::Underline; }));
  session.Send("5\r");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(session.screen().cursorShape(), TerminalCursorShape::Bar);
}

// Other styles, and terminals that answer in pieces or not at all.
TEST(CursorStyleAnswerTest, AnsweredStylesAndNoAnswer) {
  const struct {
    const char* name;
    std::string_view setUp;
    bool answers, split;
    TerminalCursorShape shape;
    bool blinks;
    std::string_view givenBack;  // the last DECSCUSR the program sends
  } cases[] = {
      {"blinking underline", "\x1b[3 q", true, false, TerminalCursorShape::Underline, true, "\x1b[3 q"},
      {"steady block", "\x1b[2 q", true, false, TerminalCursorShape::Block, false, "\x1b[2 q"},
      {"answered a byte at a time", kSteadyBar, true, true, TerminalCursorShape::Bar, false, "\x1b[6 q"},
      // As before: the terminal's default.
      {"no answer", kSteadyBar, false, false, TerminalCursorShape::Block, true, "\x1b[0 q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.terminalSetUp = c.setUp;
    options.answersCursorStyle = c.answers;
    options.answersSplit = c.split;
    PtySession session(options);
    ASSERT_TRUE(session.WaitUntil(TitleWaits)) << "the answers typed something";
    ASSERT_TRUE(session.StillRunningAfter(300ms));
    EXPECT_TRUE(TitleWaits(session.screen())) << session.Describe();
    session.Send("\r");
    ASSERT_TRUE(session.WaitForMainMenu());
    EXPECT_EQ(session.screen().Text(3, 1, 5), " #   ") << "something was typed into the menu's input";
    session.Send("5\r");
    ASSERT_TRUE(session.WaitForExit().has_value());
    const std::string& out = session.output();
    const std::size_t last = out.rfind(" q");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(out.substr(out.rfind("\x1b[", last), c.givenBack.size()), c.givenBack);
    EXPECT_EQ(session.screen().cursorShape(), c.shape);
    EXPECT_EQ(session.screen().cursorBlinks(), c.blinks);
  }
}

// A terminal that shows UTF-8 as bytes (xterm in Latin-1, or not in UTF-8 mode): told how to
// switch it, status 1, its modes and cursor given back and what was drawn in bytes cleared.
TEST(Utf8Test, TerminalThatShowsBytesIsToldHowToSwitch) {
  PtyOptions options;
  options.showsBytes = true;
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program ran on in a terminal that shows bytes";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 1);
  session.WaitUntil([&](const VtermScreen&) { return session.errorOutput().ends_with(".\n"); }, 1s);
  std::string words;
  for (const char c : session.errorOutput()) words += c == '\n' ? ' ' : c;
  EXPECT_TRUE(words.starts_with("TALLYCRAFTWORK needs a terminal that shows UTF-8")) << session.errorOutput();
  // Debian's xterm follows a locale that is not UTF-8 even with -u8 (its locale resource is
  // "medium"); -en UTF-8 switches it in any locale. GNU screen started outside a UTF-8 locale
  // shows bytes in its windows until started with -U.
  for (const std::string_view advice :
       {"PuTTY, Window > Translation", "`xterm -u8`", "UTF-8 locale", "`xterm -en UTF-8`", "`screen -U`"})
    EXPECT_NE(words.find(advice), std::string::npos) << advice << " in " << session.errorOutput();
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()));
  const VtermScreen& s = session.screen();
  EXPECT_TRUE(s.cursorVisible());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.Text(row), std::string(80, ' ')) << "row " << row << " left";
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(session.UnreadInput(), 0) << "an answer was left for the shell";
}

// In a terminal that shows bytes the first frame's glyphs hold C1 controls: xterm takes 0x9A
// (in ╚, E2 95 9A) as DECID and answers it as the device attributes request, after the
// start-up answers. Those answers are read before the terminal is given back, never left for
// the shell or echoed on its screen.
TEST(Utf8Test, AnswersTheBytesDrawnAskedForAreNotLeftForTheShell) {
  PtyOptions options;
  options.showsBytes = true;
  options.terminalFilter = [](std::string_view chunk) {
    std::string text;
    for (const char c : chunk) {
      if (static_cast<unsigned char>(c) == 0x9a) {
        text += "\x1b[c";
      } else {
        text += c;
      }
    }
    return text;
  };
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program ran on in a terminal that shows bytes";
  EXPECT_EQ(status->code, 1);
  session.StillRunningAfter(300ms);  // the terminal takes in whatever is still on its way
  EXPECT_EQ(session.UnreadInput(), 0) << "an answer was left for the shell";
  const VtermScreen& s = session.screen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.Text(row), std::string(80, ' ')) << "row " << row << " left";
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()));
}

// A UTF-8 terminal runs whatever the locale says (over SSH there is often none); a terminal
// whose position answers never come or make no sense is taken for a UTF-8 one.
TEST(Utf8Test, Utf8TerminalRunsWhateverTheLocale) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    std::function<std::string(std::string_view)> filter;
  } cases[] = {
      {"LANG=C", {"LANG=C", "LC_ALL=C"}, {}},
      {"no locale at all", {}, {}},
      {"Latin-1 locale", {"LANG=en_US.ISO-8859-1"}, {}},
      {"no position answers",
       {},
       [](std::string_view chunk) {
         std::string text(chunk);
         for (std::size_t at; (at = text.find("\x1b[6n")) != std::string::npos;) text.erase(at, 4);
         return text;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.environment = c.environment;
    options.terminalFilter = c.filter;
    PtySession session(options);
    ASSERT_TRUE(session.PassTitleScreen());
    ASSERT_TRUE(session.StillRunningAfter(300ms));
    EXPECT_TRUE(session.WaitForMainMenu());
    session.Send("5\r");
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(session.errorOutput(), "");
  }
}

}  // namespace
