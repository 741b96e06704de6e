// Blanks in the right colours on a terminal that fills erased cells with its default colours
// (GNU screen, whose terminfo entries lack back-colour erase): every screen of a run shows there
// the cells and colours it shows in xterm, whose erases fill in the pen's colours.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.hpp"
#include "support/screen_snapshot.hpp"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenSnapshot;
using testing_support::SettledScreen;

// Title, menu, the question, a form with an item priced, the menu again, its help page, the
// menu once more, and "Redo from start" until the text window scrolls.
std::vector<ScreenSnapshot> ScreensOfARun(PtySession& session) {
  std::vector<ScreenSnapshot> screens;
  screens.push_back(SettledScreen(session));
  std::string redo;
  for (int i = 0; i < 14; ++i) redo += "1,2\r";
  for (const std::string_view keys : {std::string_view("\r"), std::string_view("1\r"), std::string_view("N\r"),
                                      std::string_view("WIDGET\r10\r25\r"), std::string_view("N\r"),
                                      std::string_view("6\r"), std::string_view("\r"), std::string_view(redo)}) {
    session.Send(keys);
    screens.push_back(SettledScreen(session));
  }
  return screens;
}

std::vector<ScreenSnapshot> RunIn(const std::string& term, bool defaultColorErase, std::string* output = nullptr) {
  PtyOptions options;
  options.environment = {"TERM=" + term};
  options.defaultColorErase = defaultColorErase;
  PtySession session(options);
  std::vector<ScreenSnapshot> screens = ScreensOfARun(session);
  if (output != nullptr) *output = session.output();
  return screens;
}

// An erase (ECH, EL, ED) in a pen with a background colour set: SGR with a 4x or 48;2 colour
// and, after it, no reset before the erase.
bool ErasesInAColoredPen(const std::string& output) {
  const std::regex erase("\x1b\\[[0-9;]*[XKJ]");
  const std::regex pen("\x1b\\[([0-9;]*)m");
  bool colored = false;
  for (std::size_t at = 0; at < output.size();) {
    std::smatch m;
    const std::string rest = output.substr(at, 64);
    if (std::regex_search(rest, m, pen, std::regex_constants::match_continuous)) {
      const std::string parameters = m[1].str();
      if (parameters.empty() || parameters == "0") colored = false;
      if (std::regex_search(parameters, std::regex("(^|;)(4[0-7]|48;2)"))) colored = true;
      at += static_cast<std::size_t>(m.length(0));
    } else if (std::regex_search(rest, m, erase, std::regex_constants::match_continuous)) {
      if (colored) return true;
      at += static_cast<std::size_t>(m.length(0));
    } else {
      ++at;
    }
  }
  return false;
}

TEST(EraseColorsTest, ScreenWithoutBackColorEraseShowsWhatXtermShows) {
  std::string xtermOutput;
  const std::vector<ScreenSnapshot> xterm = RunIn("xterm-256color", false, &xtermOutput);
  EXPECT_TRUE(ErasesInAColoredPen(xtermOutput));  // where the terminal has it, erasing stays
  for (const std::string term : {"screen", "screen-256color"}) {
    SCOPED_TRACE(term);
    std::string output;
    const std::vector<ScreenSnapshot> screens = RunIn(term, true, &output);
    ASSERT_EQ(screens.size(), xterm.size());
    for (std::size_t i = 0; i < screens.size(); ++i)
      EXPECT_TRUE(screens[i] == xterm[i]) << "screen " << i << ":\n" << Differences(screens[i], xterm[i]);
    EXPECT_FALSE(ErasesInAColoredPen(output));
  }
}

// tmux fills erased cells in the pen's colours, though its terminfo entries do not say so.
TEST(EraseColorsTest, TmuxErasesInThePensColors) {
  std::string output;
  RunIn("tmux-256color", false, &output);
  EXPECT_TRUE(ErasesInAColoredPen(output));
}

}  // namespace
