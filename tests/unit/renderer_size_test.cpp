// A terminal made smaller than the screen while the program runs: it shows only a one-line
// notice of the size needed; when it is large enough again the screen comes back exactly, the
// frames presented meanwhile included.
#include <gtest/gtest.h>

#include <string>

#include "platform/output/renderer.hpp"
#include "support/recording_sink.hpp"
#include "support/vterm_screen.hpp"

namespace {

using console::Cell;
using console::CursorShape;
using console::Frame;
using testing_support::RecordingSink;
using testing_support::VtermScreen;

// A screen with text, colours and a waiting cursor, and its text window scrolled once so that
// the scroll region is set.
Frame Screen(char mark) {
  Frame frame;
  for (int row = 1; row <= console::kRows; ++row)
    for (int column = 1; column <= console::kColumns; ++column)
      frame.at(row, column) = Cell{static_cast<std::uint8_t>(column % 7 == 0 ? mark : ' '),
                                   static_cast<std::uint8_t>(row % 8 << 4 | 0x0F)};
  frame.cursorShown = true;
  frame.cursorRow = 12;
  frame.cursorColumn = 30;
  frame.cursorShape = CursorShape::Block;
  return frame;
}

class RendererSizeTest : public ::testing::Test {
 protected:
  void Feed() {
    for (; fed < sink.writes.size(); ++fed) terminal.Feed(sink.writes[fed]);
  }
  // A resize as the program takes it: the new size, then the repaint.
  void Resize(int rows, int columns) {
    terminal.Resize(rows, columns);
    renderer.SetTerminalSize(rows, columns);
    renderer.Repaint();
    Feed();
  }
  void ExpectNotice(int rows, int columns) {
    const std::string notice = "TALLYCRAFTWORK needs at least 80x24 (this terminal is " + std::to_string(columns) + "x" +
                               std::to_string(rows) + ").";
    const std::string shown = notice.substr(0, static_cast<std::size_t>(columns));
    std::string row1;
    for (int c = 1; c <= columns; ++c) row1 += static_cast<char>(terminal.at(1, c).cp437);
    EXPECT_EQ(row1, shown + std::string(static_cast<std::size_t>(columns) - shown.size(), ' '));
    for (int row = 2; row <= rows; ++row)
      for (int column = 1; column <= columns; ++column)
        ASSERT_EQ(terminal.at(row, column).cp437, ' ') << "only the one line, not at " << row << "," << column;
    EXPECT_FALSE(terminal.cursorVisible());
  }
  void ExpectShows(const Frame& frame) {
    for (int row = 1; row <= console::kRows; ++row)
      for (int column = 1; column <= console::kColumns; ++column) {
        const Cell want = frame.at(row, column);
        ASSERT_EQ(terminal.at(row, column).cp437, want.character) << row << "," << column;
        ASSERT_EQ(terminal.at(row, column).attribute(), want.attribute) << row << "," << column;
      }
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_EQ(terminal.cursorRow(), frame.cursorRow);
    EXPECT_EQ(terminal.cursorColumn(), frame.cursorColumn);
  }

  RecordingSink sink;
  platform::Renderer renderer{sink, platform::ColorMode::Ansi16};
  VtermScreen terminal;
  std::size_t fed = 0;
};

TEST_F(RendererSizeTest, NoticeWhileSmallThenTheLastFrameExactly) {
  renderer.SetTerminalSize(25, 80);
  Frame frame = Screen('a');
  renderer.Present(frame);
  renderer.NoteScroll();
  renderer.Present(frame);
  Feed();

  Resize(20, 70);
  ExpectNotice(20, 70);
  // Frames while it is small (typing goes on) write nothing; a bell still rings.
  const std::size_t writes = sink.writes.size();
  frame = Screen('b');
  renderer.Present(frame);
  renderer.NoteScroll();
  frame.at(12, 30) = Cell{'Z', 0x4E};
  frame.cursorColumn = 31;
  renderer.Present(frame);
  EXPECT_EQ(sink.writes.size(), writes);
  renderer.Bell();
  renderer.Present(frame);
  ASSERT_EQ(sink.writes.size(), writes + 1);
  EXPECT_EQ(sink.last(), "\a");
  Feed();
  ExpectNotice(20, 70);

  Resize(25, 80);
  ExpectShows(frame);
  // Scrolling works again as before (the region is set anew for it).
  Frame scrolled = frame;
  for (int row = 1; row < console::kTextWindowBottom; ++row)
    for (int column = 1; column <= console::kColumns; ++column) scrolled.at(row, column) = frame.at(row + 1, column);
  for (int column = 1; column <= console::kColumns; ++column) scrolled.at(24, column) = Cell{' ', 0x07};
  renderer.NoteScroll();
  renderer.Present(scrolled);
  Feed();
  ExpectShows(scrolled);
}

// Several resizes in a row: the notice always tells the last size, and the screen comes back
// when the last one is large enough.
TEST_F(RendererSizeTest, ResizeStormKeepsTheLastSize) {
  renderer.SetTerminalSize(25, 80);
  const Frame frame = Screen('c');
  renderer.Present(frame);
  Feed();
  const struct {
    int rows, columns;
  } storm[] = {{20, 70}, {30, 60}, {23, 80}, {25, 79}, {12, 30}};
  for (const auto& size : storm) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    Resize(size.rows, size.columns);
    ExpectNotice(size.rows, size.columns);  // cut to the terminal's width on the narrowest
  }
  Resize(30, 100);
  ExpectShows(frame);
}

// Ending while the terminal is small leaves the notice and puts the cursor below it, shown.
TEST_F(RendererSizeTest, EndWhileSmall) {
  renderer.SetTerminalSize(25, 80);
  renderer.Present(Screen('d'));
  Feed();
  Resize(20, 70);
  renderer.Restore();
  Feed();
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 2);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_EQ(terminal.cursorShape(), testing_support::TerminalCursorShape::Block) << "the terminal's default";
  EXPECT_EQ(terminal.at(1, 1).cp437, 'T');
}

// A terminal of 24 rows shows 24 rows of the screen, chosen by what rows 1 and 25 hold and
// where the cursor waits, and follows the frames from one choice to the other.
Frame Rows(bool row1Text, bool row25Text, int cursorRow) {
  Frame frame;
  for (int row = 1; row <= console::kRows; ++row) {
    const bool text = (row > 1 && row < console::kRows) || (row == 1 && row1Text) || (row == 25 && row25Text);
    for (int column = 1; column <= console::kColumns; ++column)
      frame.at(row, column) = text ? Cell{static_cast<std::uint8_t>('A' + (row + column) % 26),
                                          static_cast<std::uint8_t>((row % 7 + 1) << 4 | 0x0E)}
                                   : Cell{' ', 0x0B};
  }
  frame.cursorShown = true;
  frame.cursorRow = cursorRow;
  frame.cursorColumn = 30;
  return frame;
}

void ExpectView(const VtermScreen& terminal, const Frame& frame, int top) {
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= console::kColumns; ++column) {
      const Cell want = frame.at(row + top - 1, column);
      ASSERT_EQ(terminal.at(row, column).cp437, want.character) << row << "," << column << " from row " << top;
      ASSERT_EQ(terminal.at(row, column).attribute(), want.attribute) << row << "," << column << " from row " << top;
    }
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), frame.cursorRow - top + 1);
  EXPECT_EQ(terminal.cursorColumn(), frame.cursorColumn);
}

TEST_F(RendererSizeTest, TwentyFourRowsShowTheRowsThatMatter) {
  const struct {
    const char* name;
    Frame frame;
    int top;
  } cases[] = {
      {"row 1 blank", Rows(false, true, 12), 2},
      {"row 1 blank, the cursor on the key line", Rows(false, true, 25), 2},
      {"row 25 blank", Rows(true, false, 12), 1},
      {"both written, the cursor on row 1", Rows(true, true, 1), 1},
      {"both written, the cursor below", Rows(true, true, 7), 2},
      {"both blank, the cursor on row 1", Rows(false, false, 1), 1},
      {"row 1 blank again", Rows(false, true, 3), 2},
  };
  renderer.SetTerminalSize(25, 80);
  renderer.Present(Rows(false, true, 12));
  Feed();
  Resize(24, 80);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    renderer.Present(c.frame);
    Feed();
    ExpectView(terminal, c.frame, c.top);
  }
  // The text window scrolled: the rows move up, the key line stays.
  Frame scrolled = Rows(false, true, 24);
  for (int row = 1; row < console::kTextWindowBottom; ++row)
    for (int column = 1; column <= console::kColumns; ++column) scrolled.at(row, column) = cases[6].frame.at(row + 1, column);
  renderer.NoteScroll();
  renderer.Present(scrolled);
  Feed();
  ExpectView(terminal, scrolled, 1 + 1);
  // The whole screen at 25 rows.
  Resize(25, 80);
  ExpectShows(scrolled);
  Resize(24, 80);
  ExpectView(terminal, scrolled, 2);
  renderer.Restore();
  Feed();
  EXPECT_EQ(terminal.cursorRow(), 23) << "the cursor given back where it waits on the terminal";
}

// A terminal of 24 rows and more than 80 columns: the view is cleared in a colour, and the
// columns right of it keep the terminal's own.
TEST_F(RendererSizeTest, WideTerminalOfTwentyFourRowsKeepsItsOwnColoursRightOfTheScreen) {
  renderer.SetTerminalSize(25, 80);
  Frame frame = Rows(false, true, 12);
  for (int row = 2; row <= 20; ++row)
    for (int column = 1; column <= console::kColumns; ++column) frame.at(row, column) = Cell{' ', 0x1F};
  renderer.Present(frame);
  Feed();
  Resize(24, 100);
  ExpectView(terminal, frame, 2);
  for (int row = 1; row <= 24; ++row)
    for (int column = 81; column <= 100; ++column)
      ASSERT_EQ(terminal.at(row, column).background, -1) << row << "," << column;
}

}  // namespace
