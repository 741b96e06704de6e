// The built program in a pseudo-terminal behind a terminal emulator: what the user sees, the
// keys of a real terminal, and what the screen and the terminal show when the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/program_texts.hpp"
#include "support/screen_snapshot.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenSnapshot;
using testing_support::TerminalCursorShape;
using testing_support::VtermScreen;
using testing_support::kKeyPrompt;
using testing_support::kPrintedCopy;

constexpr std::string_view kBar = "  QUICK SELECT     F1=[1]    F2=[2]    F3=[3]    F4=[4]    F5=[5]    F6=[HELP]  ";
constexpr std::string_view kFarewell = "         YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE          ";

// Past the title screen to the main menu, waiting for its selection.
void ToMenu(PtySession& session) { ASSERT_TRUE(session.PassTitleScreen()) << "the main menu did not come"; }

void ExpectModesGivenBack(const PtySession& session) {
  EXPECT_TRUE(testing_support::SameModes(session.Modes(), session.modesAtStart()))
      << "the terminal's modes are not those it had before the program started";
}

struct ColorCase {
  const char* name;
  std::vector<std::string> environment;
  bool indexed;
};

class MenuColorsTest : public ::testing::TestWithParam<ColorCase> {};

INSTANTIATE_TEST_SUITE_P(BothColorModes, MenuColorsTest,
                         ::testing::Values(ColorCase{"Ansi16", {}, true},
                                           ColorCase{"Truecolor", {"COLORTERM=truecolor"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(MenuColorsTest, MenuShowsItsCellsAndColors) {
  PtyOptions options;
  options.environment = GetParam().environment;
  PtySession session(options);
  ToMenu(session);
  const VtermScreen& s = session.screen();

  struct Expect {
    int row, column;
    std::string_view text;
    int foreground, background;
  };
  const Expect expected[] = {
      {2, 2, "SELECT OPTION BY NUMBER", 11, 0},
      {3, 2, "#", 15, 0},
      {4, 2, "\xC9\xCD\xCD\xCD\xCB", 14, 0},
      {5, 2, "\xBA", 14, 0},
      {5, 6, "\xBA MARKUP ON COST", 14, 0},
      {5, 4, "1", 15, 0},
      {13, 4, "5", 15, 0},
      {13, 6, "\xBA QUIT PROGRAM - RETURN TO DOS", 14, 0},
      {14, 2, "\xC8\xCD\xCD\xCD\xCA", 14, 0},
      {25, 1, kBar, 15, 4},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(s.Text(e.row, e.column, e.column + static_cast<int>(e.text.size()) - 1), e.text) << "row " << e.row;
    for (int c = e.column; c < e.column + static_cast<int>(e.text.size()); ++c) {
      const auto cell = s.at(e.row, c);
      EXPECT_EQ(cell.foreground, e.foreground) << e.row << "," << c;
      EXPECT_EQ(cell.background, e.background) << e.row << "," << c;
      EXPECT_EQ(cell.foregroundIndexed, GetParam().indexed);
    }
  }
  // Row 24 is the red band the bar's line end scrolled in; the rest of the screen is black.
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(s.at(24, c).background, 4) << "row 24, column " << c;
    EXPECT_EQ(s.at(23, c).background, 0) << "row 23, column " << c;
  }
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.cursorShape(), TerminalCursorShape::Underline);
}

struct SelectionCase {
  const char* name;
  std::string keys;
};

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

INSTANTIATE_TEST_SUITE_P(FunctionKeysAndTyping, SelectionTest,
                         ::testing::Values(SelectionCase{"F1", "\x1bOP"}, SelectionCase{"F4", "\x1bOS"},
                                           SelectionCase{"F2WithModifierParameter", "\x1b[1;1Q"},
                                           SelectionCase{"TypedWithBlanks", " 3 \r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SelectionTest, AsksForAPrintedCopy) {
  PtySession session;
  ToMenu(session);
  session.Send(GetParam().keys);
  // Until the question waits for its answer: the whole frame has arrived.
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, kPrintedCopy) && s.cursorVisible(); }));
  EXPECT_EQ(session.screen().Text(12, 23, 22 + static_cast<int>(kPrintedCopy.size())), kPrintedCopy);
  EXPECT_EQ(session.screen().Text(25), std::string(80, ' ')) << "the bar went with the clear";
}

TEST(TerminalTest, LargerTerminalShowsTheScreenAtTheTopLeft) {
  PtyOptions options;
  options.rows = 30;
  options.columns = 100;
  PtySession session(options);
  ToMenu(session);
  const VtermScreen& s = session.screen();
  EXPECT_EQ(s.Text(25, 1, 80), kBar);
  EXPECT_EQ(s.at(24, 1).background, 4);
  EXPECT_EQ(s.at(24, 80).background, 4);
  EXPECT_NE(s.at(24, 81).background, 4) << "the red band ends with the screen, at column 80";
  EXPECT_EQ(s.Text(2, 1, 100), " SELECT OPTION BY NUMBER" + std::string(76, ' '));
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(s.Text(row, 1, 100), std::string(100, ' ')) << row;

  // A screen cleared in blue (the main menu's help page) is blue in its 80x25 cells only.
  session.Send("\x1b[17~");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& v) { return v.Contains(3, "HELP SCREEN") && v.cursorVisible(); }));
  for (const auto& [row, column] : {std::pair{1, 1}, std::pair{1, 80}, std::pair{25, 1}, std::pair{25, 80}})
    EXPECT_EQ(s.at(row, column).background, 1) << row << "," << column;
  for (const auto& [row, column] : {std::pair{1, 81}, std::pair{25, 100}, std::pair{26, 1}, std::pair{30, 100}})
    EXPECT_NE(s.at(row, column).background, 1) << row << "," << column;
}

// xterm sends Shift, Alt and Ctrl with F3 as a cursor position report would look; once the
// start-up report is in they are keys, which ring the bell at an input (one at a time: a frame
// carries one bell, however many were rung since the last).
TEST(TerminalTest, XtermModifiedF3AfterStartIsAKey) {
  PtySession session;
  ToMenu(session);
  for (const std::string_view key : {"\x1b[1;2R", "\x1b[1;3R", "\x1b[1;5R"}) {
    const int bellsBefore = session.screen().bells();
    session.Send(key);
    EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return s.bells() == bellsBefore + 1; }, 2s)) << key.substr(1);
  }
  EXPECT_EQ(session.screen().Text(3, 1, 3), " # ");
}

// The byte the terminal's erase character names is Backspace; the other one is not.
TEST(TerminalTest, BackspaceIsTheTerminalsEraseCharacter) {
  for (const cc_t erase : {cc_t{127}, cc_t{8}}) {
    SCOPED_TRACE(int{erase});
    PtyOptions options;
    options.erase = erase;
    PtySession session(options);
    ToMenu(session);
    session.Send(std::string("12") + static_cast<char>(erase) + "\r");  // "1" is left
    EXPECT_TRUE(session.WaitForText(12, kPrintedCopy));
  }
}

TEST(TerminalTest, RedoFromStartScrollsNothingAndReadsAgainOnRow6) {
  PtySession session;
  ToMenu(session);
  session.Send("1,2\r");
  ASSERT_TRUE(session.WaitForText(5, "Redo from start"));
  EXPECT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.cursorRow() == 6 && s.cursorColumn() == 1; }));
  EXPECT_TRUE(session.screen().Contains(2, "SELECT OPTION BY NUMBER"));
}

// Quit with F5 or by typing 5: the farewell line stays, the cursor below it, status 0, and the
// terminal exactly as it was.
TEST(TerminalTest, QuitLeavesTheFarewellAndGivesTheTerminalBack) {
  for (const std::string keys : {"\x1b[15~", "5\r"}) {
    SCOPED_TRACE(keys);
    PtySession session;
    ToMenu(session);
    session.Send(keys);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    const VtermScreen& s = session.screen();
    EXPECT_EQ(s.Text(1, 1, 79), kFarewell);
    EXPECT_EQ(s.at(1, 1).foreground, 15);
    EXPECT_EQ(s.at(1, 1).background, 1);
    EXPECT_EQ(s.at(1, 80).background, 0);
    EXPECT_EQ(s.Text(2), std::string(80, ' '));
    EXPECT_EQ(s.Text(25), std::string(80, ' '));
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.cursorShape(), TerminalCursorShape::Block) << "the terminal's default shape";
    ExpectModesGivenBack(session);
    // The pen is reset: what the shell writes next has the terminal's own colours.
    session.screen().Feed("$");
    EXPECT_EQ(session.screen().at(2, 1).foreground, -1);
    EXPECT_EQ(session.screen().at(2, 1).background, -1);
  }
}

TEST(TerminalTest, CtrlCAtTheMenuBreaksAndWaitsForOneKey) {
  PtySession session;
  ToMenu(session);
  session.Send("2\x03");
  ASSERT_TRUE(session.WaitForText(4, kKeyPrompt));
  EXPECT_EQ(session.screen().Text(3, 2, 9), "2*Break*");
  EXPECT_TRUE(session.StillRunningAfter(300ms)) << "ended without the key";
  const auto status = session.PressUntilExit("x");
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(session.screen().cursorVisible());
  ExpectModesGivenBack(session);
}

// The first frame goes out without waiting for the terminal's answers to the start-up queries:
// a terminal on a slow link (its answers a second late) shows the title at once, and its late
// answers, the keyboard protocol's included, are taken as answers, never typed; the protocol is
// turned on when its answer comes.
TEST(TerminalTest, FirstFrameDoesNotWaitForTheTerminalsAnswers) {
  PtyOptions options;
  options.keyboardProtocol = true;
  options.answerDelay = 1s;
  PtySession session(options);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(session.WaitForInput(900ms)) << "the first frame waited for the answers";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 900ms);
  const ScreenSnapshot title = ScreenSnapshot::Of(session.screen());
  ASSERT_TRUE(session.WaitUntil([&](const VtermScreen&) { return session.output().find("\x1b[>1u") != std::string::npos; }));
  EXPECT_TRUE(session.StillRunningAfter(200ms));
  EXPECT_TRUE(ScreenSnapshot::Of(session.screen()) == title)
      << "an answer changed the title's input:\n" << Differences(ScreenSnapshot::Of(session.screen()), title);
  session.Send("\x1b[13u");  // Enter, as the protocol sends it
  ASSERT_TRUE(session.WaitForMainMenu());
}

// A terminal that answers the keyboard-protocol query gets it turned on, its keys are
// understood, and it is turned off at the end; one that does not answer is never asked to.
TEST(TerminalTest, KeyboardProtocolIsUsedOnlyWhenTheTerminalHasIt) {
  PtyOptions options;
  options.keyboardProtocol = true;
  PtySession session(options);
  ToMenu(session);
  EXPECT_NE(session.output().find("\x1b[>1u"), std::string::npos);
  session.Send("\x1b[50u\x1b[99;5u");  // "2", then Ctrl+C as the protocol sends them
  ASSERT_TRUE(session.WaitForText(4, kKeyPrompt));
  EXPECT_EQ(session.screen().Text(3, 2, 9), "2*Break*");
  ASSERT_TRUE(session.PressUntilExit("\x1b[13u").has_value());
  const std::string& out = session.output();
  EXPECT_NE(out.find("\x1b[<u", out.find("\x1b[>1u")), std::string::npos) << "turned off at the end";
  ExpectModesGivenBack(session);

  PtySession plain;
  ToMenu(plain);
  plain.Send("5\r");
  ASSERT_TRUE(plain.WaitForExit().has_value());
  EXPECT_EQ(plain.output().find("\x1b[>"), std::string::npos);
  EXPECT_EQ(plain.output().find("\x1b[<u"), std::string::npos);
}

TEST(TerminalTest, ResizeRepaintsTheScreen) {
  PtySession session;
  ToMenu(session);
  session.screen().Feed("\x1b[0m\x1b[2J");  // as a terminal might lose its content on resize
  session.Resize(30, 100);
  EXPECT_TRUE(session.WaitForText(2, "SELECT OPTION BY NUMBER"));
  EXPECT_TRUE(session.WaitForText(25, "QUICK SELECT"));
  EXPECT_EQ(session.screen().at(24, 1).background, 4);
}

// After a stop the shell may have put the terminal back in its own modes: on continuing the
// program takes raw mode again and repaints.
// The cursor keys in normal mode and the keypad numeric (DECCKM off, DECKPNM), set at the start
// and again after every continue: the shell may have changed them meanwhile.
constexpr std::string_view kKeyboardModes = "\x1b[?1l\x1b>";

TEST(TerminalTest, ContinueAfterAStopRetakesRawModeAndRepaints) {
  PtySession session;
  ToMenu(session);
  EXPECT_NE(session.output().find(kKeyboardModes), std::string::npos) << "not set at the start";
  session.Signal(SIGSTOP);
  session.SetModes(session.modesAtStart());
  session.screen().Feed("\x1b[0m\x1b[2J");
  const std::size_t stoppedAt = session.output().size();
  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitForText(2, "SELECT OPTION BY NUMBER"));
  EXPECT_EQ(session.Modes().c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(session.output().find(kKeyboardModes, stoppedAt), std::string::npos) << "not set again";
  session.Send("5\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  ExpectModesGivenBack(session);
}

// A terminal smaller than 80x24 is asked to grow (a larger dimension kept) and given a moment
// to do so. One that does not grow far enough is refused on standard error, with the sizes and
// how to get there, status 1, and the terminal as it was found: nothing written to it but the
// request (and, where it grew a little, the request for its old size), its modes unchanged and
// none of its answers left for the shell to read.
struct TooSmallCase {
  const char* name;
  int rows, columns;
  std::string_view request;
  std::function<void(PtySession&, int, int)> terminal;  // what it does on the request
  std::string_view sizeNamed;                            // the size the refusal names
};

const TooSmallCase kTooSmall[] = {
    {"IgnoresTheRequest", 23, 80, "\x1b[8;25;80t", {}, "80x23"},
    {"NarrowIgnoresTheRequest", 25, 79, "\x1b[8;25;80t", {}, "79x25"},
    {"KeepsTheLargerDimension", 20, 132, "\x1b[8;25;132t", {}, "132x20"},
    // Kitty's default window: the refusal's lines fit its 71 columns.
    {"NarrowAndShort", 20, 71, "\x1b[8;25;80t", {}, "71x20"},
    // A window that grows a little for the program is asked for its old size again.
    {"GrowsTooLittle", 22, 80, "\x1b[8;25;80t\x1b[8;22;80t", [](PtySession& s, int, int) { s.Resize(23, 80); },
     "80x23"},
    // A size report is no resize, and nothing reads it as a key or leaves it for the shell.
    {"AnswersWithASizeReport", 23, 80, "\x1b[8;25;80t", [](PtySession& s, int, int) { s.Send("\x1b[8;23;80t"); },
     "80x23"},
    {"StormEndingTooSmall", 23, 80, "\x1b[8;25;80t\x1b[8;23;80t",
     [](PtySession& s, int, int) {
       for (int i = 0; i < 20; ++i) s.Resize(20 + i % 4, 70 + i);
       s.Resize(23, 90);
     },
     "90x23"},
};

class TooSmallTest : public ::testing::TestWithParam<TooSmallCase> {};

INSTANTIATE_TEST_SUITE_P(TerminalsThatStaySmall, TooSmallTest, ::testing::ValuesIn(kTooSmall),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TooSmallTest, IsRefusedOnStandardErrorWithTheTerminalAsFound) {
  const TooSmallCase& c = GetParam();
  PtyOptions options;
  options.rows = c.rows;
  options.columns = c.columns;
  options.onSizeRequest = c.terminal;
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 1);
  session.WaitUntil([&](const VtermScreen&) { return session.errorOutput().find('\n') != std::string::npos; }, 1s);
  const std::string& message = session.errorOutput();
  std::string words;  // the message with its lines joined
  for (std::size_t from = 0, end = 0; from < message.size(); from = end + 1) {
    end = message.find('\n', from);
    const std::string line = message.substr(from, end - from);
    EXPECT_LT(static_cast<int>(line.size()), c.columns) << "a line as wide as the terminal: " << line;
    words += (words.empty() ? "" : " ") + line;
  }
  EXPECT_TRUE(words.starts_with("TALLYCRAFTWORK needs a terminal of at least 80 columns and 24 rows (this one is " +
                                std::string(c.sizeNamed) + ")."))
      << message;
  // Advice that works where the window operation was just ignored: never `resize -s`.
  EXPECT_EQ(words.find("resize"), std::string::npos) << message;
  for (const std::string_view advice : {"drag the window's edge", "`xterm -geometry 80x25`", "VS Code",
                                        "terminal panel taller", "larger window", "`tmux set status off`"})
    EXPECT_NE(words.find(advice), std::string::npos) << advice << " in " << message;
  EXPECT_TRUE(message.ends_with("\n"));
  EXPECT_EQ(session.output(), c.request) << "only the request reached the terminal";
  ExpectModesGivenBack(session);
  EXPECT_EQ(session.UnreadInput(), 0) << "an answer of the terminal was left for the shell";
  ASSERT_TRUE(session.cpuTime().has_value());
  EXPECT_LT(*session.cpuTime(), 200ms);
}

// A terminal that honours the request grows to 80x25 and the program runs there, also when the
// request starts a storm of sizes that ends large enough, or when an answer comes with it; at
// the end it is asked for the size it had.
TEST(TerminalTest, TerminalThatGrowsOnRequestRunsTheProgram) {
  const struct {
    const char* name;
    int rows, columns;
    std::function<void(PtySession&, int, int)> terminal;
  } cases[] = {
      {"Honours", 23, 80, [](PtySession& s, int rows, int columns) { s.Resize(rows, columns); }},
      {"HonoursNarrow", 25, 60, [](PtySession& s, int rows, int columns) { s.Resize(rows, columns); }},
      {"HonoursAndReports", 23, 80,
       [](PtySession& s, int rows, int columns) {
         s.Resize(rows, columns);
         s.Send("\x1b[8;25;80t");
       }},
      {"StormEndingLargeEnough", 20, 80,
       [](PtySession& s, int, int) {
         for (int i = 0; i < 20; ++i) s.Resize(20 + i % 4, 70 + i);
         s.Resize(25, 80);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.rows = c.rows;
    options.columns = c.columns;
    options.onSizeRequest = c.terminal;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForInput()) << "the title screen did not come";
    EXPECT_TRUE(session.screen().Contains(23, "To Continue___")) << "something was typed into the input; "
                                                                  << session.Describe();
    session.Send("\r");
    ASSERT_TRUE(session.WaitForMainMenu());
    EXPECT_EQ(session.screen().Text(25), kBar);
    session.Send("5\r");
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(session.errorOutput(), "");
    const std::string oldSize = "\x1b[8;" + std::to_string(c.rows) + ";" + std::to_string(c.columns) + "t";
    // With the screen given back (its pen reset).
    const std::string& output = session.output();
    EXPECT_NE(output.find(oldSize, output.rfind("\x1b[0m")), std::string::npos)
        << "the old size was not asked for again: " << testing::PrintToString(output.substr(output.size() - 40));
    ExpectModesGivenBack(session);
  }
}

// A terminal that knows no size (0x0) has the one LINES and COLUMNS name, else 80x25.
TEST(TerminalTest, UnsizedTerminalTakesLinesAndColumns) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    bool runs;
    int rowsShown;  // of a terminal that runs: 24 shows rows 2 to 25 of the screen
  } cases[] = {
      {"NoneSet", {}, true, 25},
      {"LargeEnough", {"LINES=30", "COLUMNS=100"}, true, 25},
      {"TwentyFourLines", {"LINES=24", "COLUMNS=80"}, true, 24},
      {"TooFewLines", {"LINES=23", "COLUMNS=80"}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.unsized = true;
    options.environment = c.environment;
    PtySession session(options);
    if (c.runs) {
      const int up = 25 - c.rowsShown;
      ASSERT_TRUE(session.WaitForInput());
      session.Send("\r");
      ASSERT_TRUE(session.WaitForInputAt(3 - up, 2));
      EXPECT_TRUE(session.screen().Contains(2 - up, "SELECT OPTION BY NUMBER"));
      session.Send("5\r");
      ASSERT_TRUE(session.WaitForExit().has_value());
      EXPECT_EQ(session.WaitForExit()->code, 0);
    } else {
      const auto status = session.WaitForExit();
      ASSERT_TRUE(status.has_value());
      EXPECT_EQ(status->code, 1);
      session.WaitUntil([&](const VtermScreen&) { return !session.errorOutput().empty(); }, 1s);
      EXPECT_NE(session.errorOutput().find("80x23)."), std::string::npos) << session.errorOutput();
    }
    ExpectModesGivenBack(session);
  }
}

// Keys typed while the program starts reach its first input: raw mode is taken without
// flushing the input the terminal holds.
TEST(TerminalTest, KeysTypedBeforeTheStartReachTheFirstInput) {
  PtyOptions options;
  options.typedAhead = "AB";
  PtySession session(options);
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.cursorVisible() && s.Contains(23, "To ContinueAB"); }));
  EXPECT_EQ(session.screen().cursorColumn(), 53);
}

// Keys typed ahead with the title's Enter are drained, however long the title waited for it.
TEST(TerminalTest, KeysTypedWithTheTitlesEnterAreDrained) {
  PtySession session;
  ASSERT_TRUE(session.WaitForInput());
  ASSERT_TRUE(session.StillRunningAfter(200ms));
  session.Send("\r123");
  ASSERT_TRUE(session.WaitForMainMenu()) << "keys typed ahead reached the menu";
  ASSERT_TRUE(session.StillRunningAfter(100ms));
  EXPECT_EQ(session.screen().Text(3, 1, 5), " #   ");
}

// Ctrl+S and Ctrl+Q are keys (typed as their glyphs), not the terminal's flow control: output
// goes on after a Ctrl+S.
TEST(TerminalTest, CtrlSAndCtrlQAreKeysAndOutputKeepsFlowing) {
  PtySession session;
  ToMenu(session);
  session.Send("\x13");
  session.Send("X");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(3, " \x13X"); }, 2s))
      << "output stopped at Ctrl+S";
  session.Send("\x11");
  session.Send("Y");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(3, " \x13X\x11Y"); }, 2s));
}

// Keys from a pipe are decoded the same way; at its end the waiting input is a break, and no
// key prompt is waited for.
TEST(TerminalTest, RedirectedInputEndsAsABreakWithoutTheKeyPrompt) {
  PtyOptions options;
  options.redirectedInput = "\r";
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program waited on ended input";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  bool broke = false;
  for (int row = 1; row <= 25; ++row) broke = broke || session.screen().Contains(row, "*Break*");
  EXPECT_TRUE(broke);
  for (int row = 1; row <= 25; ++row) EXPECT_FALSE(session.screen().Contains(row, "Hit any key"));
  ExpectModesGivenBack(session);
}

}  // namespace
