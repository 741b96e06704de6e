/*
 * Draws on a Screen attached to a recording display, then compares cells, attributes, cursor and
 * scroll counts with worked-out values. The tests tell apart two positions, the screen's cursor
 * and the console position, and two areas: rows 1 to 24, which scroll, and row 25, which ordinary
 * text leaves in place. Many of them first fill each row with its own letter, so a moved or
 * overwritten cell shows by its content. Table-driven tests build a new screen for each case, so
 * no case depends on the one before it.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/program_stop.hpp"
#include "support/doubles.hpp"
#include "support/screen_text.hpp"

namespace {

using console::ProgramStop;
using console::Screen;
using testing_support::AllAttribute;
using testing_support::CellText;
using testing_support::RecordingDisplay;
using testing_support::RowText;

// Bytes that show which of them landed where: "0123456789" repeated.
std::string Digits(int n) {
  // A count of zero or less gives an empty text. The digit restarts at 0 every ten bytes, so
  // Digits(100).substr(80) starts with '0' again and equals Digits(20).
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('0' + i % 10));
  return text;
}

// The display is declared before the screen because members are initialised in that order and the
// screen is constructed from the display.
struct Board {
  RecordingDisplay display;
  Screen screen{display};

  // Row r is filled with the letter 'A' + r - 1, so untouched and moved cells are visible.
  void FillWithMarks() {
    // Row 1 gets 'A', row 24 'X' and row 25 'Y'. Filling column 80 leaves a wrap pending instead
    // of moving on, and the next Locate drops it, so the fill itself does not push rows up.
    for (int r = 1; r <= console::kRows; ++r) {
      screen.Locate(r, 1);
      for (int c = 1; c <= console::kColumns; ++c) screen.PutChar(static_cast<std::uint8_t>('A' + r - 1));
    }
    // Counting restarts here, so a test sees just the scrolls of its own calls.
    display.scrolls = 0;
  }
  // The expected values leave out trailing blanks: a row holding 79 letters compares equal to
  // those 79, and a blank row to "". Where blanks matter, use Cells, which compares an exact
  // number of cells.
  std::string Row(int r) const { return RowText(screen.frame(), r); }
  std::string Cells(int r, int c, int n) const { return CellText(screen.frame(), r, c, n); }
  // Column 81 is a valid expectation: it means column 80 has been written and the wrap is still
  // pending.
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(screen.row(), row);
    EXPECT_EQ(screen.column(), column);
  }
};

// GoogleTest builds a new fixture for each test, so every TEST_F starts with its own display and
// screen.
struct ScreenFixture : ::testing::Test, Board {};

TEST(Attribute, MadeFromForegroundAndBackground) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // The attribute is the background's low three bits times 16, plus the foreground's low four
  // bits, plus 0x80 for a foreground of 16 or more. So 15 on 9 gives 0x1F, the same as 15 on 1,
  // and 20 on 3 gives 0x80 + 0x30 + 4 = 0xB4.
  const Case cases[] = {{15, 9, 0x1F}, {15, 1, 0x1F}, {15, 4, 0x4F}, {7, 0, 0x07},
                        {0, 2, 0x20},  {4, 7, 0x74},  {20, 3, 0xB4}, {31, 15, 0xFF}};
  for (const Case& c : cases) {
    RecordingDisplay display;
    Screen screen(display);
    screen.SetColor(c.foreground, c.background);
    EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground << " on " << c.background;
    screen.PutText("x");
    EXPECT_EQ(screen.frame().at(1, 1).attribute, c.attribute);
  }
}

TEST_F(ScreenFixture, NewColorsLeaveDrawnTextAlone) {
  screen.SetColor(15, 0);
  screen.PutText("old");
  screen.SetColor(14, 4);
  screen.PutText("new");
  // Each cell keeps the attribute it was drawn with: columns 1 to 3 stay 0x0F after the change,
  // and columns 4 to 6 get 0x4E.
  EXPECT_TRUE(AllAttribute(screen.frame(), 1, 1, 3, 0x0F));
  EXPECT_TRUE(AllAttribute(screen.frame(), 1, 4, 3, 0x4E));
}

// Where texts land: the fit rule, the pending wrap and the line end.
TEST_F(ScreenFixture, PlacingTexts) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> draw;
    int cursorRow, cursorColumn;
    std::function<void(const Board&)> check;
  };
  const Case cases[] = {
      {"a text that does not fit moves to the next row", [](Screen& s) { s.Locate(3, 75); s.PutText(Digits(10)); },
       4, 11,
       [](const Board& f) {
         // Ten bytes from column 75 would end at column 84, so the whole text moves down and
         // columns 75 to 80 keep their marks.
         EXPECT_EQ(f.Cells(3, 75, 6), "CCCCCC");
         EXPECT_EQ(f.Cells(4, 1, 11), Digits(10) + "D");
       }},
      {"a long text from column 1 wraps in place", [](Screen& s) { s.Locate(3, 1); s.PutText(Digits(100)); }, 4, 21,
       [](const Board& f) {
         // From column 1 a move would gain nothing, so 80 bytes fill row 3 and the other 20 go to
         // row 4. The 'D' in column 21 shows where writing stopped.
         EXPECT_EQ(f.Cells(3, 1, 80), Digits(80));
         EXPECT_EQ(f.Cells(4, 1, 21), Digits(100).substr(80) + "D");
         EXPECT_EQ(f.Cells(2, 1, 1), "B");
       }},
      {"a long text from another column moves first, then wraps",
       [](Screen& s) { s.Locate(3, 5); s.PutText(Digits(100)); }, 5, 21,
       [](const Board& f) {
         // From column 5 the text leaves row 3 untouched, fills row 4 and puts its last 20 bytes
         // on row 5, hence the cursor at column 21.
         EXPECT_EQ(f.Cells(3, 1, 80), std::string(80, 'C'));
         EXPECT_EQ(f.Cells(4, 1, 80), Digits(80));
       }},
      {"column 80 leaves the cursor past the edge", [](Screen& s) { s.Locate(5, 1); s.PutText(Digits(80)); }, 5, 81,
       [](const Board& f) { EXPECT_EQ(f.Cells(6, 1, 1), "F"); }},
      {"the next byte after the edge goes to the next row",
       [](Screen& s) { s.Locate(5, 1); s.PutText(Digits(80)); s.PutText("x"); }, 6, 2,
       [](const Board& f) { EXPECT_EQ(f.Cells(6, 1, 2), "xF"); }},
      {"an empty text keeps the pending wrap",
       [](Screen& s) { s.Locate(5, 1); s.PutText(Digits(80)); s.PutText(""); }, 5, 81,
       [](const Board& f) { EXPECT_EQ(f.Cells(6, 1, 1), "F"); }},
      {"one line end after a full row", [](Screen& s) { s.Locate(5, 1); s.PutLine(Digits(80)); }, 6, 1,
       [](const Board& f) { EXPECT_EQ(f.Cells(6, 1, 1), "F"); }},
      {"a 79-byte line keeps column 80", [](Screen& s) { s.Locate(1, 1); s.PutLine(Digits(79)); }, 2, 1,
       [](const Board& f) { EXPECT_EQ(f.Cells(1, 80, 1), "A"); }},
      {"a line ending on row 23 does not scroll", [](Screen& s) { s.Locate(23, 2); s.PutLine(Digits(77)); }, 24, 1,
       [](const Board& f) {
         // 77 digits from column 2 end at column 78, so the marks in columns 1, 79 and 80 survive:
         // the line end does not blank the rest of its row.
         EXPECT_EQ(f.Cells(23, 1, 80), "W" + Digits(77) + "WW");
         EXPECT_EQ(f.display.scrolls, 0);
       }},
      {"a text moved off row 24 scrolls first", [](Screen& s) { s.Locate(24, 75); s.PutText(Digits(10)); }, 24, 11,
       [](const Board& f) {
         // The scroll blanks row 24 before the digits are drawn, so column 11 holds a blank and
         // not the old 'X'.
         EXPECT_EQ(f.Cells(24, 1, 11), Digits(10) + " ");
         EXPECT_EQ(f.Cells(23, 1, 1), "X");  // row 24's old content moved up
         EXPECT_EQ(f.Cells(25, 1, 1), "Y");
         EXPECT_EQ(f.display.scrolls, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board f;
    f.FillWithMarks();
    c.draw(f.screen);
    f.ExpectCursor(c.cursorRow, c.cursorColumn);
    c.check(f);
  }
}

TEST_F(ScreenFixture, RowTwentyFiveNeverScrolls) {
  const std::string bar = Digits(80);
  screen.SetColor(15, 4);
  screen.Locate(25, 1);
  screen.PutText(bar);
  // Filling the last cell of row 25 leaves the wrap pending, as on other rows.
  ExpectCursor(25, 81);
  EXPECT_EQ(display.scrolls, 0);

  // A line end on row 25 scrolls rows 1 to 24 and continues on row 24. The bar stays, and the row
  // that comes in takes the current colours, 15 on 4, or 0x4F.
  screen.NewLine();
  ExpectCursor(24, 1);
  EXPECT_EQ(display.scrolls, 1);
  EXPECT_EQ(Cells(25, 1, 80), bar);
  EXPECT_EQ(Row(24), "");
  EXPECT_TRUE(AllAttribute(screen.frame(), 24, 1, 80, 0x4F));
}

TEST_F(ScreenFixture, LinesFillTheWindowThenScrollIt) {
  screen.ClearScreen();
  screen.PutLine("");
  screen.PutLine("");
  // Two blank lines take rows 1 and 2, and the twenty lettered ones rows 3 to 22, which leaves the
  // cursor on row 23.
  for (int i = 0; i < 20; ++i) screen.PutLine(std::string(79, static_cast<char>('a' + i)));
  ExpectCursor(23, 1);
  screen.PutLine(std::string(79, 'u'));
  ExpectCursor(24, 1);
  EXPECT_EQ(display.scrolls, 0);
  // This line is written on row 24, and its line end causes the first scroll: 'v' moves up to row
  // 23 and row 24 becomes blank.
  screen.PutLine(std::string(79, 'v'));
  ExpectCursor(24, 1);
  EXPECT_EQ(display.scrolls, 1);
  EXPECT_EQ(Row(1), "");  // the second blank row is now the first
  EXPECT_EQ(Row(2), std::string(79, 'a'));
  EXPECT_EQ(Row(23), std::string(79, 'v'));
  EXPECT_EQ(Row(24), "");
}

TEST_F(ScreenFixture, ClearScreenBlanksAllRowsInTheCurrentColors) {
  FillWithMarks();
  screen.SetColor(15, 1);
  screen.ClearScreen();
  for (int r = 1; r <= console::kRows; ++r) {
    EXPECT_EQ(Row(r), "") << r;
    EXPECT_TRUE(AllAttribute(screen.frame(), r, 1, 80, 0x1F)) << r;
  }
  ExpectCursor(1, 1);
  // Clearing sends the console position home as well as the cursor.
  EXPECT_EQ(screen.consoleRow(), 1);
  EXPECT_EQ(screen.consoleColumn(), 1);
}

TEST_F(ScreenFixture, ClearScreenDrawsTheKeyLineWhileItIsOn) {
  std::array<console::Text, 12> labels{};
  labels[0] = "1\r";
  screen.ToggleKeyLine(labels);
  screen.SetColor(15, 1);
  screen.ClearScreen();
  // Key 1's field is its number, then its label, with the label's carriage return drawn as
  // character 0x1B. Each field is eight columns wide, so key 2 starts at column 9.
  EXPECT_EQ(Cells(25, 1, 4), "11\x1b ");
  EXPECT_EQ(screen.frame().at(25, 2).attribute, 0x07);  // reversed on a coloured background
  EXPECT_EQ(screen.frame().at(25, 1).attribute, 0x1F);
  EXPECT_EQ(Cells(25, 9, 8), "2       ");

  screen.HideKeyLine();
  EXPECT_EQ(Row(25), "");
  EXPECT_TRUE(AllAttribute(screen.frame(), 25, 1, 80, 0x1F));
}

TEST_F(ScreenFixture, HideKeyLineWhenOffChangesNothing) {
  FillWithMarks();
  screen.Locate(7, 9);
  // A copy, so the comparison is with the frame as it was before the call.
  const console::Frame before = screen.frame();
  screen.HideKeyLine();
  EXPECT_EQ(screen.frame(), before);
}

TEST_F(ScreenFixture, RefusedArgumentsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> call;
  };
  // The border case has a valid foreground and background, so it shows that all the values are
  // checked before one is stored. Leaving out both colours is refused too.
  const Case cases[] = {
      {"SetColor(32, 0)", [](Screen& s) { s.SetColor(32, 0); }},
      {"SetColor(0, 16)", [](Screen& s) { s.SetColor(0, 16); }},
      {"SetColor(-1, 0)", [](Screen& s) { s.SetColor(-1, 0); }},
      {"SetColor border 16", [](Screen& s) { s.SetColor(1, 1, 16); }},
      {"SetColor()", [](Screen& s) { s.SetColor({}, {}); }},
      {"Locate(0, 1)", [](Screen& s) { s.Locate(0, 1); }},
      {"Locate(26, 1)", [](Screen& s) { s.Locate(26, 1); }},
      {"Locate(1, 0)", [](Screen& s) { s.Locate(1, 0); }},
      {"Locate(1, 81)", [](Screen& s) { s.Locate(1, 81); }},
      {"Locate(256, 1)", [](Screen& s) { s.Locate(256, 1); }},
      {"Locate(25, 1) with the key line on",
       [](Screen& s) {
         s.ToggleKeyLine({});
         s.Locate(25, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDisplay display;
    Screen s(display);
    // Values that differ from those in the refused calls, so a partly applied call would show: 14
    // on 2 is 0x2E, and the cursor is at row 7, column 9.
    s.SetColor(14, 2, 3);
    s.Locate(7, 9);
    try {
      c.call(s);
      // Reached just when the call returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.reason, ProgramStop::Reason::Error);
      EXPECT_EQ(stop.code, console::ErrorCode::IllegalFunctionCall);
    }
    EXPECT_EQ(s.foreground(), 14);
    EXPECT_EQ(s.background(), 2);
    EXPECT_EQ(s.attribute(), 0x2E);
    EXPECT_EQ(s.row(), 7);
    EXPECT_EQ(s.column(), 9);
  }
}

TEST_F(ScreenFixture, OmittedValuesKeepTheCurrentOnes) {
  screen.SetColor(14, 2);
  // The foreground stays 14, so the attribute becomes 0x50 + 0x0E = 0x5E.
  screen.SetColor({}, 5);
  EXPECT_EQ(screen.attribute(), 0x5E);
  screen.Locate(7, 9);
  screen.Locate({}, 3);
  ExpectCursor(7, 3);
  screen.Locate(25, {});  // allowed while the key line is off
  ExpectCursor(25, 3);
}

TEST_F(ScreenFixture, ControlBytes) {
  struct Case {
    const char* name;
    int row, column;
    std::string bytes;
    int cursorRow, cursorColumn;
    std::string cellsFromStart;  // cells of the start row from the start column
  };
  // Tab stops are at columns 1, 9, 17 and so on. A tab writes blanks up to the next one: six from
  // column 3, eight from column 9, and one from column 80, which leaves the wrap pending. The
  // moves 28 to 31 change no cell and stop at the window's edges. The text with byte 0 is given
  // its length, since a plain literal would end at that byte.
  const Case cases[] = {
      {"8 is drawn as a glyph", 5, 5, "\x08", 5, 6, "\x08"},
      {"0 and 255 are glyphs", 5, 5, std::string("\0\xff", 2), 5, 7, std::string("\0\xff", 2)},
      {"tab to the next stop", 5, 3, "\t", 5, 9, "      E"},
      {"tab on a stop writes a full stop", 5, 9, "\t", 5, 17, "        E"},
      {"tab from column 80", 5, 80, "\t", 5, 81, " "},
      {"bell moves nothing", 5, 5, "\a", 5, 5, "E"},
      {"11 goes home", 5, 5, "\x0b", 1, 1, "E"},
      {"13 ends the line", 5, 5, "\r", 6, 1, "E"},
      {"10 ends the line", 5, 5, "\n", 6, 1, "E"},
      {"28 right", 5, 5, "\x1c", 5, 6, "E"},
      {"28 right from column 80", 5, 80, "\x1c", 6, 1, "E"},
      {"28 right stops at the window's end", 24, 80, "\x1c", 24, 80, "X"},
      {"29 left from column 1", 5, 1, "\x1d", 4, 80, "E"},
      {"29 left stops at the top", 1, 1, "\x1d", 1, 1, "A"},
      {"30 up", 5, 5, "\x1e", 4, 5, "E"},
      {"30 up stops at row 1", 1, 5, "\x1e", 1, 5, "A"},
      {"31 down stays in the window", 24, 5, "\x1f", 24, 5, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board f;
    f.FillWithMarks();
    f.screen.Locate(c.row, c.column);
    // Where char is signed, byte 255 is held as -1; the cast turns it back into 255.
    for (const char b : c.bytes) f.screen.PutChar(static_cast<std::uint8_t>(b));
    f.ExpectCursor(c.cursorRow, c.cursorColumn);
    EXPECT_EQ(f.Cells(c.row, c.column, static_cast<int>(c.cellsFromStart.size())), c.cellsFromStart);
    EXPECT_EQ(f.display.scrolls, 0);
  }
}

TEST_F(ScreenFixture, FormFeedClearsAndBellRings) {
  FillWithMarks();
  screen.PutChar(7);
  EXPECT_EQ(display.bells, 1);
  screen.PutChar(12);
  EXPECT_EQ(Row(10), "");
  ExpectCursor(1, 1);
}

TEST(ScreenStart, AtTheTopLeftWithTheCursorHiddenAndNothingScrollsOfItself) {
  RecordingDisplay display;
  Screen screen(display);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.consoleRow(), 1);
  EXPECT_EQ(screen.consoleColumn(), 1);
  EXPECT_FALSE(screen.frame().cursorShown);
  screen.SetColor(7, 0);
  screen.Locate(24, 5);
  screen.PutText("x");
  // Writing on row 24 does not scroll by itself; the text stays where it was put.
  EXPECT_EQ(screen.frame().at(24, 5).character, 'x');
  screen.Locate(12, 40);
  screen.PutText("x");
  EXPECT_EQ(screen.frame().at(12, 40).character, 'x');
  EXPECT_EQ(display.scrolls, 0);
}

TEST_F(ScreenFixture, PresentSendsTheFrameWithTheCursor) {
  screen.PutText("hi");
  screen.ShowCursor(console::CursorShape::Block);
  screen.Present();
  EXPECT_EQ(display.presents, 1);
  EXPECT_EQ(display.last, screen.frame());
  EXPECT_TRUE(display.last.cursorShown);
  EXPECT_EQ(display.last.cursorShape, console::CursorShape::Block);
  screen.HideCursor();
  // Hiding the cursor reaches the display with the next Present.
  screen.Present();
  EXPECT_FALSE(display.last.cursorShown);
}

TEST_F(ScreenFixture, ConsoleOutputWritesAtTheConsolePosition) {
  FillWithMarks();
  // Locate sets both positions; the text then moves the cursor on to column 13 and leaves the
  // console position at column 10.
  screen.Locate(3, 10);
  screen.PutText("abc");  // moves the cursor, not the console position
  screen.SetColor(15, 4);
  screen.ConsoleWrite("xy\r\nz");
  // "xy" replaces "ab", while 'c' and the marks after it stay. The line end takes the console
  // position to row 4, where 'z' is written.
  EXPECT_EQ(Cells(3, 10, 5), "xyc" "CC");
  EXPECT_EQ(screen.frame().at(3, 10).attribute, 0x07);  // the cell keeps its colours
  EXPECT_EQ(Cells(4, 1, 2), "zD");
  EXPECT_EQ(screen.consoleRow(), 4);
  EXPECT_EQ(screen.consoleColumn(), 2);
  ExpectCursor(4, 1);  // CR LF moved the screen's cursor too
}

// A line input's cursor takes the console position with it; other cursor moves do not.
TEST_F(ScreenFixture, AnInputsCursorMovesTheConsolePosition) {
  screen.Locate(3, 10);
  screen.MoveCursor(7, 20);
  EXPECT_EQ(screen.consoleRow(), 3);
  EXPECT_EQ(screen.consoleColumn(), 10);
  // Column 81 is accepted here, so an input can leave its cursor past the edge with the wrap
  // pending.
  screen.PlaceInputCursor(8, 81);
  ExpectCursor(8, 81);
  EXPECT_EQ(screen.consoleRow(), 8);
  EXPECT_EQ(screen.consoleColumn(), 81);
}

TEST_F(ScreenFixture, ConsoleLineEndsScrollTheWholeScreenFromRowTwentyFive) {
  FillWithMarks();
  screen.Locate(25, 1);
  // From row 25 a console line end moves all 25 rows up, unlike NewLine, which keeps row 25 in
  // place.
  screen.ConsoleWrite("\r\n");
  EXPECT_EQ(Cells(24, 1, 1), "Y");  // row 25 moved up
  EXPECT_EQ(Cells(1, 1, 1), "B");
  EXPECT_EQ(Row(25), "");
  ExpectCursor(24, 1);  // never below row 24
  EXPECT_EQ(screen.consoleRow(), 25);

  screen.Locate(24, 7);
  // The first line end takes the console position from row 24 to 25, and the second scrolls and
  // leaves it there. The cursor stays on row 24 throughout.
  screen.ConsoleWrite("\r\n\r\n");
  ExpectCursor(24, 1);
  EXPECT_EQ(screen.consoleRow(), 25);
}

TEST_F(ScreenFixture, HandBackRestoresColorsAndRowTwentyFive) {
  screen.SetColor(15, 9);
  screen.ClearScreen();
  screen.PutLine(std::string(79, 'q'));
  // HandBack also presents the frame: display.last is filled although the test does not call
  // Present. Row 25 is redrawn in 0x07, the rows above keep their colours, and the cursor is shown
  // where the last line ended.
  screen.HandBack();
  EXPECT_EQ(screen.attribute(), 0x07);
  EXPECT_TRUE(AllAttribute(screen.frame(), 25, 1, 80, 0x07));
  EXPECT_TRUE(AllAttribute(screen.frame(), 1, 1, 80, 0x1F));
  EXPECT_TRUE(display.last.cursorShown);
  EXPECT_EQ(display.last.cursorRow, 2);
  EXPECT_EQ(display.last.cursorColumn, 1);
}

TEST(NumbersOnScreen, PlainNumbersFitWithTheirBlankPicturesDoNot) {
  testing_support::TestConsole t;
  t.console.Locate(2, 75);
  t.console.PutNumber(12.5f);  // " 12.5 " just fits in columns 75 to 80
  EXPECT_EQ(t.Cells(2, 75, 6), " 12.5 ");
  t.console.Locate(3, 76);
  // From column 76 the six characters would end at column 81, so the number moves to row 4 as a
  // whole.
  t.console.PutNumber(12.5f);
  EXPECT_EQ(t.Cells(4, 1, 6), " 12.5 ");
  EXPECT_EQ(t.Row(3), "");
  t.console.Locate(5, 76);
  // The picture gives nine characters, " 1,234.50". Five fit in columns 76 to 80 and the other
  // four continue on row 6, because a picture is split at the edge instead of being moved.
  t.console.PutPicture("##,###.##", 1234.5f);
  EXPECT_EQ(t.Cells(5, 76, 5), " 1,23");
  EXPECT_EQ(t.Cells(6, 1, 4), "4.50");
}

}  // namespace
