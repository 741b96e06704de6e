// Keys as the built program reads them in a pseudo-terminal: lines from a pipe, the key
// strings of the terminal's terminfo entry, and PuTTY's own sequences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/pty_session.hpp"
#include "support/program_texts.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::VtermScreen;

using testing_support::kAnotherItemLine;
using testing_support::kPrintedCopy;

// Keys from a pipe that stays open, each line sent once the program waits for it.
PtyOptions FromAPipe() {
  PtyOptions options;
  options.redirectedInput = "";
  options.keepInputOpen = true;
  return options;
}

// Title screen, main menu, markup on cost for one item and back to the menu, then quit, every
// line ended with `lineEnd`.
void PriceOneItemAndQuit(PtySession& session, std::string_view lineEnd) {
  const auto line = [&](std::string_view text) { session.Send(std::string(text) + std::string(lineEnd)); };
  ASSERT_TRUE(session.WaitForInput()) << "the title screen did not wait";
  line("");
  ASSERT_TRUE(session.WaitForMainMenu()) << "the line end did not pass the title screen";
  line("1");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, kPrintedCopy) && s.cursorVisible(); }));
  line("N");
  ASSERT_TRUE(session.WaitForInputAt(6, 27));
  line("WIDGET");
  ASSERT_TRUE(session.WaitForInputAt(8, 28));
  line("19.99");
  ASSERT_TRUE(session.WaitForInputAt(10, 27));
  line("25");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(16, kAnotherItemLine) && s.cursorVisible(); }));
  // A second Enter from a CR LF would have ended the percent input empty: no markup.
  EXPECT_EQ(session.screen().Text(13, 27, 38), "      $24.99");
  EXPECT_EQ(session.screen().Text(10, 27, 28), "25");
  line("N");
  ASSERT_TRUE(session.WaitForMainMenu());
  line("5");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}

// From the title screen to markup on cost's first input, the item's description, without a
// printed copy.
void ToDescriptionInput(PtySession& session) {
  ASSERT_TRUE(session.PassTitleScreen());
  session.Send("1\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, kPrintedCopy) && s.cursorVisible(); }));
  session.Send("N\r");
  ASSERT_TRUE(session.WaitForInputAt(6, 27));
}

TEST(KeyboardInput, LineFeedsFromAPipeEndLinesLikeEnter) {
  PtySession session(FromAPipe());
  PriceOneItemAndQuit(session, "\n");
}

TEST(KeyboardInput, CrLfFromAPipeIsOneEnter) {
  PtySession session(FromAPipe());
  PriceOneItemAndQuit(session, "\r\n");
}

// The program run with another TERM, through a small script (the session sets its own).
class WithTerm {
 public:
  explicit WithTerm(std::string_view term) {
    char pattern[] = "/tmp/tally-term-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    script_ = folder_ / "run";
    std::ofstream(script_) << "#!/bin/sh\nTERM='" << term << "' exec '" << TALLY_BINARY << "'\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
  }
  ~WithTerm() { std::filesystem::remove_all(folder_); }
  WithTerm(const WithTerm&) = delete;
  WithTerm& operator=(const WithTerm&) = delete;
  std::string binary() const { return script_.string(); }

 private:
  std::filesystem::path folder_, script_;
};

// At the main menu CSI P is F4 (option 4) on PuTTY's SCO keyboard. Elsewhere, in a terminal
// without the kitty keyboard protocol (whose F1 it is), it is st's Delete or the Linux
// console's Pause, never F1 (option 1): it does nothing, and the 2 after it chooses option 2.
TEST(KeyboardInput, TheTerminfoEntryOfTermDecidesWhatAKeyIs) {
  struct Case {
    const char* term;
    std::string_view title;
  };
  for (const Case& c : {Case{"putty-sco", "M A R K D O W N   O N   S E L L I N G   P R I C E"},
                        Case{"xterm-256color", "M A R K U P   O N   S E L L I N G   P R I C E"},
                        Case{"st-256color", "M A R K U P   O N   S E L L I N G   P R I C E"}}) {
    SCOPED_TRACE(c.term);
    const WithTerm term(c.term);
    PtyOptions options;
    options.binary = term.binary();
    PtySession session(options);
    ASSERT_TRUE(session.PassTitleScreen()) << "the main menu did not come";
    session.Send(std::string_view(c.term) == "putty-sco" ? "\x1b[P" : "\x1b[P2\r");
    ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, kPrintedCopy) && s.cursorVisible(); }));
    session.Send("N\r");
    EXPECT_TRUE(session.WaitForText(2, c.title)) << session.screen().Text(2);
  }
}

// PuTTY's Ctrl+Left and Ctrl+Right (the other cursor-key mode's bytes) move by words; its Shift
// with an arrow in the xterm-style setting moves as the arrow.
TEST(KeyboardInput, PuttyWordMovesAndShiftedArrowsInALine) {
  PtySession session;
  ASSERT_NO_FATAL_FAILURE(ToDescriptionInput(session));
  session.Send("AB CD EF");
  ASSERT_TRUE(session.WaitForInputAt(6, 35));
  session.Send("\x1bOD");
  EXPECT_TRUE(session.WaitForInputAt(6, 33)) << "Ctrl+Left";
  session.Send("\x1bOD");
  EXPECT_TRUE(session.WaitForInputAt(6, 30)) << "Ctrl+Left";
  session.Send("\x1bOC");
  EXPECT_TRUE(session.WaitForInputAt(6, 33)) << "Ctrl+Right";
  session.Send("\x1b[1;2D");
  EXPECT_TRUE(session.WaitForInputAt(6, 32)) << "Shift+Left";
  session.Send("\x1b[1;2C\x1b[1;2C");
  EXPECT_TRUE(session.WaitForInputAt(6, 34)) << "Shift+Right";
  EXPECT_EQ(session.screen().Text(6, 27, 34), "AB CD EF");
}

// Strings the terminal sends unasked (an XTVERSION and an OSC 11 answer here), whole or in
// pieces, type nothing into a line; the keys around them do.
TEST(KeyboardInput, StringsFromTheTerminalAmongTypedKeysTypeNothing) {
  PtySession session;
  ASSERT_NO_FATAL_FAILURE(ToDescriptionInput(session));
  session.Send("AB\x1bP>|xterm(390)\x1b\\CD\x1b]11;rgb:ffff/ffff/ffff\x07");
  ASSERT_TRUE(session.WaitForInputAt(6, 31));
  session.Send("EF\x1bP>|xte");
  session.Send("rm(390)\x1b");
  session.Send("\\GH");
  ASSERT_TRUE(session.WaitForInputAt(6, 35));
  EXPECT_EQ(session.screen().Text(6, 27, 34), "ABCDEFGH");
}

}  // namespace
