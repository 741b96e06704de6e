// A calculator run in a pseudo-terminal as the terminal shows it: one item priced and back to
// the menu, and one division by zero reported and ended with a key.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/pty_session.hpp"
#include "support/program_texts.hpp"

namespace {

using testing_support::PtySession;
using testing_support::VtermScreen;

using testing_support::kAnotherItemLine;
using testing_support::kKeyPrompt;

void ToMenu(PtySession& session) { ASSERT_TRUE(session.PassTitleScreen()) << "the main menu did not come"; }

// Menu option, no printed copy, then the calculator's inputs, each once its cursor waits at
// its place: {row, column, keys}.
struct Input {
  int row, column;
  std::string_view keys;
};

void RunCalculator(PtySession& session, std::string_view option, std::initializer_list<Input> inputs) {
  ASSERT_NO_FATAL_FAILURE(ToMenu(session));
  session.Send(std::string(option) + "\r");
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(12, "PRINTED COPY") && s.cursorVisible(); }));
  session.Send("N\r");
  for (const Input& input : inputs) {
    ASSERT_TRUE(session.WaitForInputAt(input.row, input.column)) << "no input at " << input.row << "," << input.column;
    session.Send(input.keys);
  }
}

struct Cells {
  int row, column;
  std::string_view text;
  int foreground, background;
};

void ExpectCells(const VtermScreen& s, const Cells& e) {
  EXPECT_EQ(s.Text(e.row, e.column, e.column + static_cast<int>(e.text.size()) - 1), e.text) << "row " << e.row;
  for (int c = e.column; c < e.column + static_cast<int>(e.text.size()); ++c) {
    EXPECT_EQ(s.at(e.row, c).foreground, e.foreground) << e.row << "," << c;
    EXPECT_EQ(s.at(e.row, c).background, e.background) << e.row << "," << c;
  }
}

TEST(CalculatorRunTest, MarkupOnCostPricesAnItemAndGoesBackToTheMenu) {
  PtySession session;
  ASSERT_NO_FATAL_FAILURE(RunCalculator(session, "1", {{6, 27, "WIDGET\r"}, {8, 28, "19.99\r"}, {10, 27, "25\r"}}));
  // Once the next question waits, the result's frame has arrived whole.
  ASSERT_TRUE(session.WaitUntil([](const VtermScreen& s) { return s.Contains(16, kAnotherItemLine) && s.cursorVisible(); }));
  const VtermScreen& s = session.screen();
  for (const Cells& e : {
           Cells{2, 27, "M A R K U P   O N   C O S T", 10, 0},
           Cells{6, 27, "WIDGET", 7, 0},
           Cells{8, 27, "$19.99", 7, 0},
           Cells{10, 27, "25", 7, 0},
           Cells{13, 4, "SELLING PRICE", 12, 0},
           Cells{13, 27, "      $24.99", 15, 0},
           Cells{16, 2, kAnotherItemLine, 15, 0},
       })
    ExpectCells(s, e);
  EXPECT_EQ(s.Text(13, 39, 77), std::string(39, ' ')) << "nothing after the price";

  session.Send("N\r");
  EXPECT_TRUE(session.WaitForText(2, "SELECT OPTION BY NUMBER"));
  EXPECT_TRUE(session.WaitForInputAt(3, 2));
}

TEST(CalculatorRunTest, DivisionByZeroIsReportedBelowTheInputAndAKeyEndsTheProgram) {
  PtySession session;
  ASSERT_NO_FATAL_FAILURE(RunCalculator(session, "2", {{5, 22, "WIDGET\r"}, {7, 23, "5\r"}}));
  ASSERT_TRUE(session.WaitForInputAt(9, 23));
  const std::string row11 = session.screen().Text(11);
  session.Send("0\r");
  ASSERT_TRUE(session.WaitForText(12, kKeyPrompt));
  const VtermScreen& s = session.screen();

  static const std::regex report("Division by zero in module KESTRAVO at address [0-9A-F]{4}:[0-9A-F]{4}");
  const std::string row10 = s.Text(10);
  EXPECT_TRUE(std::regex_search(row10, report)) << row10;
  EXPECT_EQ(row10.find("Division"), 0u) << "from column 1";
  // Console output keeps the colours of the cells it writes into: the form's separator colour,
  // not the inputs' 15 on 0.
  EXPECT_EQ(s.at(10, 2).foreground, 14);
  EXPECT_EQ(s.Text(11), row11) << "the row between is passed over";
  EXPECT_EQ(s.Text(12, 1, 31), kKeyPrompt);
  EXPECT_EQ(s.Text(14, 22, 32), std::string(11, ' ')) << "no result is shown";

  EXPECT_TRUE(session.StillRunningAfter(std::chrono::milliseconds(300))) << "ended without the key";
  const auto status = session.PressUntilExit("x");
  ASSERT_TRUE(status.has_value()) << "a key did not end the program";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}

}  // namespace
