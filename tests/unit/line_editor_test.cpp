/*
 * Runs console::EditLine on prepared keys and compares the returned text, the screen cells, the
 * cursor and the number of bells. Keys have to be queued before the call, because the editor keeps
 * reading until Enter. Tests of the final result mostly go through EditAt, which queues the keys,
 * adds Enter, sets the start position and edits. Tests of what is visible during an edit use
 * BurstKeys instead, which keeps the frame seen at each wait between bursts of keys.
 */
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/screen_text.hpp"

namespace {

using console::CursorShape;
using console::Key;
using console::Text;
using testing_support::BurstKeys;
using testing_support::RecordingDisplay;
using testing_support::TestConsole;
namespace scan = console::scan;

// kAltBackspace, scan code 14, is outside the keyboard's table of known codes and serves here as
// the unlisted key.
const Key kHome = Key::Scan(scan::Home), kEnd = Key::Scan(scan::End), kLeft = Key::Scan(scan::Left),
          kRight = Key::Scan(scan::Right), kIns = Key::Scan(scan::Ins), kDel = Key::Scan(scan::Del),
          kCtrlLeft = Key::Scan(scan::CtrlLeft), kCtrlRight = Key::Scan(scan::CtrlRight),
          kCtrlEnd = Key::Scan(scan::CtrlEnd), kUp = Key::Scan(scan::Up), kF1 = Key::Scan(scan::F1),
          kAltBackspace = Key::Scan(14), kEnter = Key::Char(13);
// Takes capital letters only: 'A' gives 1, 'T' gives 20 and 'Z' gives 26.
Key Ctrl(char letter) { return Key::Char(static_cast<std::uint8_t>(letter - 'A' + 1)); }

// A sequence of keys written as texts (typed bytes) and keys.
struct Keys {
  std::vector<Key> keys;
  // Not explicit, so a braced list such as {"ab", key, "c"} can be passed straight to EditAt.
  Keys(std::initializer_list<std::variant<const char*, Key>> items) {
    for (const auto& item : items) {
      if (const auto* key = std::get_if<Key>(&item)) {
        keys.push_back(*key);
      } else {
        // A text ends at its zero byte, so that byte cannot be typed this way. The bytes are
        // copied, so the pointer need not outlive the constructor.
        for (const char* p = std::get<const char*>(item); *p != '\0'; ++p)
          keys.push_back(Key::Char(static_cast<std::uint8_t>(*p)));
      }
    }
  }
};

struct Edit {
  Text text;
  int bells;
};

// Edits one line at (row, column) with the keys followed by Enter.
Edit EditAt(TestConsole& t, int row, int column, const Keys& keys) {
  // Keys already queued by the test stay in front of these, which lets a test press Ctrl+T before
  // calling EditAt.
  for (const Key& key : keys.keys) t.keys.Press(key);
  t.keys.Enter();
  // The edit starts at the console position, so this has to come before EditLine.
  t.console.Locate(row, column);
  const Text text = console::EditLine(t.console.screen(), t.console.keyboard());
  // The bell count is not reset here, so a second edit on the same console would include the bells
  // of the first.
  return {text, t.display.bells};
}

TEST(EditLine, KeySequences) {
  struct Case {
    const char* name;
    Keys keys;
    Text text;
    std::string row;  // row 5 afterwards, trailing blanks dropped
    int cursorColumn;  // where the cursor stood at Enter (the line starts at column 1)
  };
  // Columns can be traced by hand. In "ABCDEFGHIJ" the Tab is pressed at column 4 and the next
  // stop is column 9: overwriting blanks D to H and leaves IJ, inserting puts five blanks before
  // D. In "one two, three" the words start at columns 1, 5 and 10, so two Ctrl+Right from Home
  // reach the t of "three", and X typed there leaves the cursor at 11.
  const Case cases[] = {
      {"typing", {"hello"}, "hello", "hello", 6},
      {"overwrite replaces", {"ABC", kHome, "x"}, "xBC", "xBC", 2},
      {"insert pushes right", {"ABC", kHome, kIns, "xy"}, "xyABC", "xyABC", 3},
      {"Ctrl+R switches too", {"ABC", kHome, Ctrl('R'), "x"}, "xABC", "xABC", 2},
      {"Left ends insert mode", {"ABC", kHome, kIns, "x", kLeft, "y"}, "yABC", "yABC", 2},
      {"Backspace deletes before the cursor", {"ABC", kLeft, Key::Char(8)}, "AC", "AC", 2},
      {"Backspace at the start deletes under it", {"ABC", kHome, Key::Char(8)}, "BC", "BC", 1},
      {"Backspace on an empty line", {Key::Char(8)}, "", "", 1},
      {"Del", {"ABC", kHome, kRight, kDel}, "AC", "AC", 2},
      {"Del at the end", {"ABC", kDel}, "ABC", "ABC", 4},
      {"Right at the end types a blank", {"AB", kRight}, "AB ", "AB", 4},
      {"Ctrl+backslash is Right", {"AB", kHome, Key::Char(28), "x"}, "Ax", "Ax", 3},
      {"Ctrl+] is Left", {"AB", Key::Char(29), "x"}, "Ax", "Ax", 3},
      {"Tab overwrites to the next stop", {"ABCDEFGHIJ", kHome, kRight, kRight, kRight, Key::Char(9)},
       "ABC     IJ", "ABC     IJ", 9},
      {"Tab inserts in insert mode", {"ABCDEFGHIJ", kHome, kRight, kRight, kRight, kIns, Key::Char(9)},
       "ABC     DEFGHIJ", "ABC     DEFGHIJ", 9},
      {"Esc erases the line", {"ABCDEF", Key::Char(27), "x"}, "x", "x", 2},
      {"Ctrl+U erases too", {"ABCDEF", Ctrl('U')}, "", "", 1},
      {"Ctrl+End deletes to the end", {"ABCDEF", kHome, kRight, kRight, kCtrlEnd}, "AB", "AB", 3},
      {"Ctrl+E deletes to the end", {"ABCDEF", kLeft, kLeft, Ctrl('E')}, "ABCD", "ABCD", 5},
      {"Home and End", {"ABC", kHome, "x", kEnd, "y"}, "xBCy", "xBCy", 5},
      {"Ctrl+K and Ctrl+N", {"ABC", Ctrl('K'), "x", Ctrl('N'), "y"}, "xBCy", "xBCy", 5},
      {"Ctrl+Left to the previous word", {"one two, three", kCtrlLeft, kCtrlLeft, "X"}, "one Xwo, three",
       "one Xwo, three", 6},
      {"Ctrl+B", {"one two", Ctrl('B'), "X"}, "one Xwo", "one Xwo", 6},
      {"Ctrl+Right to the next word", {"one two, three", kHome, kCtrlRight, kCtrlRight, "X"}, "one two, Xhree",
       "one two, Xhree", 11},
      {"Ctrl+F stops at the end", {"one", kHome, Ctrl('F'), "X"}, "oneX", "oneX", 5},
      {"Ctrl letters that type their glyphs", {Ctrl('A'), Ctrl('Z')}, "\x01\x1a", "\x01\x1a", 3},
      {"byte 127 is a glyph", {Key::Char(127)}, "\x7f", "\x7f", 2},
      {"Ctrl+J does nothing", {"AB", Ctrl('J')}, "AB", "AB", 3},
      {"F1 without a soft text does nothing", {"AB", kF1, "C"}, "ABC", "ABC", 4},
      {"an unlisted key is discarded", {"AB", kAltBackspace, "C"}, "ABC", "ABC", 4},
      {"Enter in the middle returns it all", {"ABCD", kLeft, kLeft}, "ABCD", "ABCD", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole t;
    t.console.ClearScreen();
    const Edit edit = EditAt(t, 5, 1, c.keys);
    EXPECT_EQ(edit.text, c.text);
    // The row is compared apart from the text because it loses trailing blanks: Right at the end
    // returns "AB " but the row reads "AB".
    EXPECT_EQ(t.Row(5), c.row);
    EXPECT_EQ(t.CursorRow(), 5);
    EXPECT_EQ(t.CursorColumn(), c.cursorColumn);
    EXPECT_EQ(edit.bells, 0);
  }
}

TEST(EditLine, KeysWithoutAnActionRing) {
  const Key bellKeys[] = {kUp,          Key::Scan(scan::Down),    Key::Scan(scan::CtrlHome), Key::Scan(scan::CtrlPgDn),
                          Ctrl('G'),    Ctrl('L'),              Key::Char(30),           Key::Char(31),
                          Key::Scan(scan::PgUp), Key::Scan(scan::ShiftTab), Key::Scan(scan::CtrlTwo),
                          Key::Scan(scan::AltLetter('Q')), Key::Scan(scan::ShiftF1), Key::Scan(scan::AltF12)};
  for (const Key& key : bellKeys) {
    SCOPED_TRACE(static_cast<int>(key.code));
    TestConsole t;
    const Edit edit = EditAt(t, 5, 1, {"ab", key, "c"});
    EXPECT_EQ(edit.text, "abc");
    // The key rings exactly once and leaves the line alone, so "c" still lands right after "ab".
    EXPECT_EQ(edit.bells, 1);
  }
}

TEST(EditLine, ALineHoldsAtMost255Bytes) {
  TestConsole t;
  const std::string full(255, 'a');
  // End breaks the run of typed bytes. Without it the last 15 a's and the "b" would form one group
  // of 16 and be refused together.
  Edit edit = EditAt(t, 5, 1, {full.c_str(), kEnd, "b", kHome, "x"});
  EXPECT_EQ(edit.bells, 1);
  EXPECT_EQ(edit.text, 'x' + full.substr(1));  // overwriting inside a full line still works
}

TEST(EditLine, AGroupThatWouldPassTheLimitIsRefusedWhole) {
  TestConsole t;
  const std::string nearlyFull(250, 'a');
  // 250 + 6 would be 256, so none of the six letters goes in, although five would fit. End is
  // needed here as well: 250 is 15 groups of 16 plus 10, and those 10 would otherwise join the six
  // letters in one refused group.
  const Edit edit = EditAt(t, 5, 1, {nearlyFull.c_str(), kEnd, "bcdefg"});
  EXPECT_EQ(edit.bells, 1);
  EXPECT_EQ(edit.text, nearlyFull);
}

TEST(EditLine, TypedAheadBytesGoInByGroupsOfSixteen) {
  // 256 bytes typed ahead: fifteen groups of 16 fit, the sixteenth would pass 255.
  TestConsole t;
  const Edit edit = EditAt(t, 5, 1, {std::string(256, 'a').c_str()});
  // The refused group is lost as a whole with a single bell, even though 15 of its bytes would
  // have fitted.
  EXPECT_EQ(edit.text, std::string(240, 'a'));
  EXPECT_EQ(edit.bells, 1);
}

TEST(EditLine, TheScreenIsShownOnlyWhenTheEditorWaits) {
  RecordingDisplay display;
  BurstKeys keys(display);
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer);
  // Each burst arrives at one wait, so seen[0] is the frame before any typing, seen[1] the one
  // after the letters and seen[2] the one after Ins.
  keys.Burst("abcdefghijklmnopqrst").Burst({kIns}).Burst({kEnter});
  console.Locate(3, 10);
  EXPECT_EQ(console::EditLine(console.screen(), console.keyboard()), "abcdefghijklmnopqrst");
  // One frame before each of the three waits, none while keys were waiting.
  EXPECT_EQ(display.presents, 3);
  ASSERT_EQ(keys.seen.size(), 3u);
  EXPECT_EQ(keys.seen[0].cursorColumn, 10);
  EXPECT_EQ(testing_support::CellText(keys.seen[1], 3, 10, 20), "abcdefghijklmnopqrst");
  // Twenty letters from column 10 fill columns 10 to 29.
  EXPECT_EQ(keys.seen[1].cursorColumn, 30);
  for (const console::Frame& seen : keys.seen) EXPECT_TRUE(seen.cursorShown);
  EXPECT_EQ(keys.seen[1].cursorShape, CursorShape::Underline);
  EXPECT_EQ(keys.seen[2].cursorShape, CursorShape::Block);
  // The cursor is shown for the edit only and is hidden again on return.
  EXPECT_FALSE(console.screen().frame().cursorShown);
  // The console position follows the cursor at every wait.
  EXPECT_EQ(console.screen().consoleColumn(), 30);
}

// Insert mode lasts until a key that leaves overwrite mode, and never into the next edit.
TEST(EditLine, EachKeyLeavesInsertModeOrKeepsIt) {
  const struct {
    const char* name;
    Key key;
    // The cursor shape reveals the mode: Block while inserting, Underline while overwriting.
    CursorShape after;
  } cases[] = {
      {"Backspace", Key::Char(8), CursorShape::Block},     {"Del", kDel, CursorShape::Block},
      {"Tab", Key::Char(9), CursorShape::Block},           {"Ctrl+T", Ctrl('T'), CursorShape::Block},
      {"a bell key", kUp, CursorShape::Block},             {"F1 without a soft text", kF1, CursorShape::Block},
      {"a typed control byte", Ctrl('A'), CursorShape::Block},
      {"Ins again", kIns, CursorShape::Underline},         {"Right", kRight, CursorShape::Underline},
      {"Home", kHome, CursorShape::Underline},             {"End", kEnd, CursorShape::Underline},
      {"Ctrl+Left", kCtrlLeft, CursorShape::Underline},    {"Ctrl+Right", kCtrlRight, CursorShape::Underline},
      {"Ctrl+End", kCtrlEnd, CursorShape::Underline},      {"Esc", Key::Char(27), CursorShape::Underline},
      {"Ctrl+J", Ctrl('J'), CursorShape::Underline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDisplay display;
    BurstKeys keys(display);
    testing_support::RecordingPrinter printer;
    console::Console console(display, keys, printer);
    // Home and Right put the cursor on the B, inside the text, before Ins turns insert mode on.
    // The key under test has a burst of its own, so seen[2] is the frame just before it and
    // seen[3] the one just after.
    keys.Burst("AB CD").Burst({kHome, kRight, kIns}).Burst({c.key}).Burst({kEnter});
    console::EditLine(console.screen(), console.keyboard());
    ASSERT_EQ(keys.seen.size(), 4u);
    EXPECT_EQ(keys.seen[2].cursorShape, CursorShape::Block);
    EXPECT_EQ(keys.seen[3].cursorShape, c.after);
  }

  TestConsole t;
  EditAt(t, 5, 1, {"AB", kHome, kIns});
  // The first edit ended in insert mode. Had the mode carried over, this would return "xCD".
  EXPECT_EQ(EditAt(t, 6, 1, {"CD", kHome, "x"}).text, "xD");
}

TEST(EditLine, AnUnlistedKeyTypedAheadDoesNotHideTheScreenFromTheNextWait) {
  RecordingDisplay display;
  BurstKeys keys(display);
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer);
  // The discarded key comes last in the burst, so the editor goes from it straight to a wait, and
  // "ab" must be on the screen by then.
  keys.Burst({Key::Char('a'), Key::Char('b'), kAltBackspace}).Burst({kEnter});
  EXPECT_EQ(console::EditLine(console.screen(), console.keyboard()), "ab");
  ASSERT_EQ(keys.seen.size(), 2u);
  EXPECT_EQ(testing_support::CellText(keys.seen[1], 1, 1, 2), "ab");
  EXPECT_TRUE(keys.seen[1].cursorShown);
}

TEST(EditLine, WrapsAtColumnEightyWithTheCursorOnABlank) {
  TestConsole t;
  t.console.ClearScreen();
  t.console.Locate(7, 1);
  // Row 7 is filled first so that the blanked cell stands out among the x's.
  t.console.screen().PutText(std::string(80, 'x'));
  // Columns 27 to 80 are 54 cells, so the last letter fills the edge and the cursor moves on to
  // row 7.
  const Edit edit = EditAt(t, 6, 27, {std::string(54, 'a').c_str()});
  EXPECT_EQ(edit.text, std::string(54, 'a'));
  EXPECT_EQ(t.Cells(6, 80, 1), "a");
  EXPECT_EQ(t.Cells(7, 1, 2), " x");  // the cell the cursor moved to is blanked
  EXPECT_EQ(t.CursorRow(), 7);
  EXPECT_EQ(t.CursorColumn(), 1);

  TestConsole u;
  // One letter more goes into row 7 itself, and the cursor's blank cell moves to column 2.
  EditAt(u, 6, 27, {std::string(55, 'a').c_str()});
  EXPECT_EQ(u.Cells(7, 1, 2), "a ");
}

TEST(EditLine, ScrollsAtRowTwentyFourAndTheStartMovesUp) {
  TestConsole t;
  t.console.ClearScreen();
  // A to K fill columns 70 to 80 and L needs a new row, which scrolls the screen by one. The start
  // of the line is then on row 23, and Home must go there rather than to row 24, where the edit
  // began.
  const Edit edit = EditAt(t, 24, 70, {"ABCDEFGHIJKLMNOPQRST", kHome, "x", kLeft, "y"});
  EXPECT_EQ(edit.text, "yBCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(t.display.scrolls, 1);
  EXPECT_EQ(t.Cells(23, 70, 11), "yBCDEFGHIJK");
  EXPECT_EQ(t.Cells(24, 1, 10), "LMNOPQRST ");
  EXPECT_EQ(t.CursorRow(), 23);
  EXPECT_EQ(t.CursorColumn(), 71);
}

TEST(EditLine, MovingLeftFromColumnOneGoesToTheRowAbove) {
  TestConsole t;
  // The digits 0 to 5 take columns 75 to 80 and 6 to 9 go to row 6, with the cursor at column 5.
  // Four Lefts reach column 1 and the fifth crosses to column 80 above, so Z replaces the 5.
  const Edit edit = EditAt(t, 5, 75, {"0123456789", kLeft, kLeft, kLeft, kLeft, kLeft, "Z"});
  EXPECT_EQ(edit.text, "01234Z6789");
  EXPECT_EQ(t.Cells(5, 80, 1), "Z");
  EXPECT_EQ(t.CursorRow(), 6);
  EXPECT_EQ(t.CursorColumn(), 1);
}

TEST(EditLine, ShorterTextBlanksTheCellsItLeaves) {
  TestConsole t;
  t.console.SetColor(14, 1);
  // DEF starts out on row 6 and moves up to row 5 as the three deletions close the gap. The cells
  // it leaves are blanked in the current colours: 14 on 1 is 0x1E.
  EditAt(t, 5, 78, {"ABCDEF", kHome, kDel, kDel, kDel});
  EXPECT_EQ(t.Cells(5, 78, 3), "DEF");
  EXPECT_EQ(t.Cells(6, 1, 3), "   ");
  EXPECT_TRUE(testing_support::AllAttribute(t.frame(), 6, 1, 3, 0x1E));
}

TEST(EditLine, AnEditPastTheEdgeStartsOnTheNextRow) {
  TestConsole t;
  t.console.Locate(5, 1);
  // Eighty bytes from column 1 leave the position past the edge of row 5. EditAt is not used below
  // because its Locate would replace that position.
  t.console.screen().PutText(std::string(80, 'p'));
  for (const char c : std::string("ok\r")) t.keys.Press(Key::Char(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(console::EditLine(t.console.screen(), t.console.keyboard()), "ok");
  EXPECT_EQ(t.Cells(6, 1, 2), "ok");
  EXPECT_EQ(t.Row(5), std::string(80, 'p'));
}

TEST(EditLine, SoftTextsTypeIntoTheLine) {
  TestConsole t;
  // The carriage return in the soft text acts as Enter and ends the edit.
  t.console.DefineSoftKey(7, "7\r");
  t.keys.Fn(7).Type("ignored").Enter();
  t.console.Locate(5, 1);
  EXPECT_EQ(console::EditLine(t.console.screen(), t.console.keyboard()), "7");
  // Seven letters of "ignored" and the Enter.
  EXPECT_EQ(t.keys.remaining(), 8u);  // the rest waits for the next input
}

TEST(EditLine, CtrlTSwitchesTheKeyLine) {
  TestConsole t;
  for (int n = 1; n <= 10; ++n) t.console.DefineSoftKey(n, std::to_string(n) + "\r");
  t.console.ClearScreen();
  t.keys.Press(Ctrl('T'));
  EditAt(t, 3, 2, {"ab"});
  EXPECT_TRUE(t.console.screen().keyLineOn());
  struct Field {
    int column;
    std::string cells;
  };
  // Each field is 8 cells wide, so key n starts at column 8 * (n - 1) + 1, which is 65 for key 9.
  // It holds the key number, then the soft text with its carriage return drawn as glyph 0x1b, then
  // blanks.
  const Field fields[] = {{1, "11\x1b     "}, {9, "22\x1b     "}, {65, "99\x1b     "}, {73, "1010\x1b   "}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.column);
    EXPECT_EQ(t.Cells(25, f.column, 8), f.cells);
    const int numberWidth = f.column == 73 ? 2 : 1;
    EXPECT_TRUE(testing_support::AllAttribute(t.frame(), 25, f.column, numberWidth, 0x07));
    // The soft text part is in reversed colours and ends at the seventh cell, so it is 6 cells
    // wide for keys 1 to 9 and 5 for key 10. The eighth cell stays in the normal colours as a gap.
    EXPECT_TRUE(testing_support::AllAttribute(t.frame(), 25, f.column + numberWidth, 7 - numberWidth, 0x70));
    EXPECT_EQ(t.Attr(25, f.column + 7), 0x07);
  }
  EXPECT_EQ(t.Row(3), " ab");  // the cursor kept its place

  // Redrawn when a soft text changes; a second Ctrl+T blanks the row.
  t.console.DefineSoftKey(2, "");
  // The number remains when the text is removed, but the reversed colours go.
  EXPECT_EQ(t.Cells(25, 9, 8), "2       ");
  EXPECT_EQ(t.Attr(25, 10), 0x07);
  t.console.SetColor(15, 4);
  t.keys.Press(Ctrl('T'));
  // With an empty list the edit gets just the queued Ctrl+T and Enter.
  EditAt(t, 4, 1, {});
  EXPECT_FALSE(t.console.screen().keyLineOn());
  EXPECT_EQ(t.Row(25), "");
  // The row is blanked in the colours set now, 15 on 4, not in those it was drawn with.
  EXPECT_TRUE(testing_support::AllAttribute(t.frame(), 25, 1, 80, 0x4F));
}

TEST(EditLine, TheKeyLineFieldIsWhiteOnBlackOverAColoredBackground) {
  TestConsole t;
  t.console.DefineSoftKey(1, "1\r");
  t.console.SetColor(15, 1);
  t.keys.Press(Ctrl('T'));
  EditAt(t, 3, 2, {});
  // The key number takes the current colours, 15 on 1. The text beside it is 0x07 here, where a
  // black background gave 0x70.
  EXPECT_EQ(t.Attr(25, 1), 0x1F);
  EXPECT_EQ(t.Attr(25, 2), 0x07);
  EXPECT_EQ(t.Attr(25, 10), 0x1F);  // F2 has no soft text: its field is blank in the current colours
}

}  // namespace
