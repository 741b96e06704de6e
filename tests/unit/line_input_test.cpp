/*
 * Drives the console's prompt and line-reading calls with scripted keystrokes, then checks the
 * returned value, the screen text and the cursor. Each test queues its keys before the reading
 * call that consumes them. Prompted input rejects a bad line and asks again, while plain line
 * input hands back what was typed.
 */
#include "console/line_input.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.hpp"

namespace {

using console::Key;
using console::Text;
using testing_support::TestConsole;

struct Position {
  int row, column;
};

// The prompt operations' places: a bad line and its messages, the prompt again, the next edit.
TEST(PromptInput, BadLinesAreAskedAgainBelowTheirMessages) {
  struct Case {
    const char* name;
    Position at;
    Text prompt;
    std::string firstLine;
    std::vector<std::pair<int, std::string>> rows;  // row -> its text from column 1
    // Where the retried answer starts: the row under the last message, in column 1 plus the
    // prompt's length, so "$" gives column 2 even when the first prompt stood at column 27.
    Position nextEdit;
  };
  const Case cases[] = {
      {"a second item at the menu", {3, 2}, "", "1,2", {{3, " 1,2"}, {4, ""}, {5, "Redo from start"}}, {6, 1}},
      {"letters at a cost prompt", {8, 27}, "$", "abc",
       {{8, std::string(26, ' ') + "$abc"}, {9, ""}, {10, "Redo from start"}, {11, "$7"}}, {11, 2}},
      {"a number too large", {8, 27}, "$", "1E39",
       {{9, ""}, {10, "Overflow"}, {11, "Redo from start"}, {12, "$7"}}, {12, 2}},
      {"a suffix that does not fit", {8, 27}, "$", "10.5%",
       {{9, ""}, {10, "Type mismatch"}, {11, "Redo from start"}, {12, "$7"}}, {12, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.console.ClearScreen();
    t.console.SetColor(15, 0);
    t.console.Locate(c.at.row, c.at.column);
    // Both lines are queued up front: the first is refused, which leaves "7" for the repeated
    // prompt.
    t.keys.Line(c.firstLine).Line("7");
    const bool number = c.prompt == "$";
    if (number)
      EXPECT_EQ(t.console.PromptInputNumber(c.prompt), 7.0f);
    else
      EXPECT_EQ(t.console.PromptInputText(c.prompt), "7");
    for (const auto& [row, text] : c.rows) EXPECT_EQ(t.Row(row), text) << "row " << row;
    // The second line was typed where the prompt left the cursor.
    EXPECT_EQ(t.Cells(c.nextEdit.row, c.nextEdit.column, 1), "7");
    // The row above the edit holds the last message; foreground 15 on background 0 gives 0 * 16 +
    // 15 = 0x0F.
    EXPECT_EQ(t.Attr(c.nextEdit.row - 1, 1), 0x0F);  // messages in the current colours
    EXPECT_EQ(t.CursorRow(), c.nextEdit.row + 1);
    EXPECT_EQ(t.CursorColumn(), 1);
  }
}

TEST(PromptInput, AnAcceptedLineWritesNothingMore) {
  TestConsole t;
  t.console.ClearScreen();
  t.console.Locate(3, 2);
  // The surrounding spaces are dropped from the result, and a blank row 4 shows that no message
  // followed.
  t.keys.Line("  1  ");
  EXPECT_EQ(t.console.PromptInputText(""), "1");
  EXPECT_EQ(t.Row(4), "");
  EXPECT_EQ(t.CursorRow(), 4);
  EXPECT_EQ(t.CursorColumn(), 1);
}

TEST(PromptInput, APromptReachingColumnEightyWraps) {
  TestConsole t;
  // A, B and C fill columns 78 to 80, so D lands in column 1 of row 5 and the typed "y" in column
  // 2.
  t.console.Locate(4, 78);
  t.keys.Line("y");
  EXPECT_EQ(t.console.PromptInputText("ABCD"), "y");
  EXPECT_EQ(t.Cells(4, 78, 3), "ABC");
  EXPECT_EQ(t.Cells(5, 1, 2), "Dy");
}

TEST(PromptInput, SoftKeysEnterTheirTexts) {
  TestConsole t;
  // The closing "\r" acts as Enter, so one key press answers a whole prompt.
  for (int n = 1; n <= 10; ++n) t.console.DefineSoftKey(n, std::to_string(n) + "\r");
  t.keys.Fn(3).Fn(5);
  EXPECT_EQ(t.console.PromptInputText(""), "3");
  EXPECT_EQ(t.console.PromptInputNumber("$"), 5.0f);
}

TEST(PromptInput, SoftTextLeftByPollingIsTypedIntoTheNextLine) {
  TestConsole t;
  t.console.DefineSoftKey(1, "12\r");
  t.keys.Fn(1);
  // Polling takes one character of "12\r"; the remaining "2\r" completes the next line without
  // another key.
  EXPECT_EQ(t.console.PollKey(), "1");
  EXPECT_EQ(t.console.LineInput(""), "2");
}

TEST(LineInput, ReturnsTheLineExactly) {
  // Spaces, quotes, commas and an empty line all come back unchanged, with no retry.
  const Text lines[] = {" 7 ", "a, \"b\" ,c", ""};
  for (const Text& line : lines) {
    TestConsole t;
    t.console.Locate(5, 10);
    t.keys.Line(line);
    EXPECT_EQ(t.console.LineInput("? "), line);
    EXPECT_EQ(t.Cells(5, 10, 2), "? ");
    EXPECT_EQ(t.CursorRow(), 6);
  }
}

TEST(LineInput, EnterInTheMiddleEndsTheLineFromTheCursorsRow) {
  TestConsole t;
  t.console.Locate(5, 75);
  // Digits 0 to 5 fill columns 75 to 80 and 6 to 9 wrap to row 6. Home returns to row 5, so Enter
  // goes to row 6 and the "Q" overwrites the 6.
  t.keys.Type("0123456789").Press(Key::Scan(console::scan::Home)).Enter();
  EXPECT_EQ(t.console.LineInput(""), "0123456789");
  EXPECT_EQ(t.CursorRow(), 6);
  EXPECT_EQ(t.CursorColumn(), 1);
  t.console.screen().PutText("Q");
  EXPECT_EQ(t.Cells(6, 1, 4), "Q789");
}

TEST(LineInput, ALineEndingInColumnEightyEndsBelowItsBlank) {
  TestConsole t;
  t.console.Locate(6, 27);
  // 27 + 54 - 1 = 80: the last "a" fills the row, the cursor wraps to row 7, and Enter moves it to
  // row 8.
  t.keys.Line(std::string(54, 'a'));
  t.console.LineInput("");
  EXPECT_EQ(t.CursorRow(), 8);
}

}  // namespace
