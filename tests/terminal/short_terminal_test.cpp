// A terminal of 80x24 that does not grow (xterm as Debian ships it, VS Code's terminal, tmux,
// st, kitty): the program runs without asking it to, and shows rows 2 to 25 of the very screen
// an 80x25 terminal shows, cursor included; it follows the terminal to 25 rows and back.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.hpp"
#include "support/screen_snapshot.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenSnapshot;
using testing_support::SettledScreen;
using testing_support::VtermScreen;

// XTWINOPS's resize, CSI 8 ; rows ; columns t.
const std::regex kWindowRequest("\x1b\\[8;[0-9]*;[0-9]*t");

// The keys of a walk through the menu, its help page, the calculators' help pages and the four
// calculators (an item priced in each), one step for each screen that waits.
const std::vector<std::string_view> kWalk = {
    "\r",         // the title's Enter: the menu
    "6\r", "\r",  // the menu's help page, and back
    // Markup on cost from its help page.
    "7\r", "\r", "WIDGET\r", "10\r", "25\r", "N\r",
    // Markup on selling price by its number, with the printed-copy question and its help page
    // typed as the description.
    "2\r", "N\r", "8\r", "\r", "GADGET\r", "10\r", "15\r", "N\r",
    // Present markup and markdown from their help pages.
    "9\r", "\r", "BOLT\r", "10\r", "15\r", "N\r",
    "10\r", "\r", "NUT\r", "10\r", "20\r", "2\r", "N\r",
};

std::vector<ScreenSnapshot> Walk(PtySession& session, int top, int rows) {
  std::vector<ScreenSnapshot> screens{SettledScreen(session, top, rows)};
  for (const std::string_view keys : kWalk) {
    session.Send(keys);
    screens.push_back(SettledScreen(session, top, rows));
  }
  return screens;
}

PtyOptions Rows(int rows) {
  PtyOptions options;
  options.rows = rows;
  return options;
}

TEST(ShortTerminalTest, EveryScreenOfAWalkIsRowsTwoToTwentyFiveOfTheFullScreen) {
  PtySession full;
  const std::vector<ScreenSnapshot> want = Walk(full, 2, 24);
  PtySession shorter(Rows(24));
  const std::vector<ScreenSnapshot> got = Walk(shorter, 1, 24);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == want[i]) << "screen " << i << ":\n" << Differences(got[i], want[i]);
  EXPECT_FALSE(std::regex_search(shorter.output(), kWindowRequest)) << "the terminal was asked to grow";

  shorter.Send("5\r");
  const auto status = shorter.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(shorter.errorOutput(), "");
  // The farewell screen has its line on row 1 and nothing on row 25: rows 1 to 24, the shell's
  // prompt under the line.
  EXPECT_EQ(shorter.screen().Text(1, 10, 69), "YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE");
  EXPECT_EQ(shorter.screen().cursorRow(), 2);
  EXPECT_EQ(shorter.screen().cursorColumn(), 1);
}

// The same on a terminal that fills erased cells with its own colours (GNU screen, which also
// opens at 24 rows): the screens are written without erases there, and still only rows 2 to 25.
TEST(ShortTerminalTest, WithoutBackColourEraseTooEveryScreenIsRowsTwoToTwentyFive) {
  PtySession full;
  const std::vector<ScreenSnapshot> want = Walk(full, 2, 24);
  PtyOptions options = Rows(24);
  options.environment = {"TERM=screen"};
  options.defaultColorErase = true;
  PtySession shorter(options);
  const std::vector<ScreenSnapshot> got = Walk(shorter, 1, 24);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == want[i]) << "screen " << i << ":\n" << Differences(got[i], want[i]);
}

// Made shorter and taller while it runs, inside an edit: the view, then the whole screen, each
// as the terminal of that size shows it from the start, with what was typed meanwhile.
TEST(ShortTerminalTest, FollowsTheTerminalBetweenTwentyFourAndTwentyFiveRows) {
  PtySession reference;
  ASSERT_TRUE(reference.PassTitleScreen());
  reference.Send("1\r");
  reference.Send("N\r");
  reference.Send("WIDGET");
  const ScreenSnapshot whole = SettledScreen(reference);
  const ScreenSnapshot view = SettledScreen(reference, 2, 24);

  PtySession session;
  ASSERT_TRUE(session.PassTitleScreen());
  session.Send("1\r");
  session.Send("N\r");
  session.Send("WID");
  SettledScreen(session);
  session.Resize(24, 80);
  session.Send("GET");
  EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return ScreenSnapshot::Of(s, 1, 24) == view; }))
      << Differences(ScreenSnapshot::Of(session.screen(), 1, 24), view);
  session.Resize(25, 80);
  EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return ScreenSnapshot::Of(s) == whole; }))
      << Differences(ScreenSnapshot::Of(session.screen()), whole);
  session.Resize(24, 80);
  EXPECT_TRUE(session.WaitUntil([&](const VtermScreen& s) { return ScreenSnapshot::Of(s, 1, 24) == view; }))
      << Differences(ScreenSnapshot::Of(session.screen(), 1, 24), view);
}

// A window that grew for the program gets its old size back before a stop, grows again when
// the program continues, and gets its old size back at the end.
TEST(GrownWindowTest, OldSizeBeforeAStopAndAtTheEnd) {
  PtyOptions options;
  options.rows = 23;
  options.jobControl = true;
  options.onSizeRequest = [](PtySession& s, int rows, int columns) { s.Resize(rows, columns); };
  PtySession session(options);
  ASSERT_TRUE(session.PassTitleScreen());
  const auto requests = [&session] {
    std::string found;
    const std::string& out = session.output();
    for (auto it = std::sregex_iterator(out.begin(), out.end(), kWindowRequest); it != std::sregex_iterator(); ++it)
      found += it->str().substr(1);
    return found;
  };
  EXPECT_EQ(requests(), "[8;25;80t");
  session.Signal(SIGTSTP);
  ASSERT_EQ(session.WaitForStop(), SIGTSTP);
  EXPECT_EQ(requests(), "[8;25;80t[8;23;80t");
  session.ContinueInForeground();
  ASSERT_TRUE(session.WaitForMainMenu());
  session.Send("5\r");
  ASSERT_TRUE(session.WaitForExit().has_value());
  EXPECT_EQ(requests(), "[8;25;80t[8;23;80t[8;25;80t[8;23;80t");
}

}  // namespace
