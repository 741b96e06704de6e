// The main menu, its selections and quick-select keys, the printed-copy question and the
// quit screen, run through the whole program with scripted keys.
#include <gtest/gtest.h>

#include "support/pricing_fixture.hpp"
#include "support/program_texts.hpp"

namespace {

using namespace testing_support;
using console::Key;

// Exactly 80 characters, so the bar fills its row to the last column. F7 to F10 work at the menu
// too, although the bar does not list them.
const std::string kQuickSelect =
    "  QUICK SELECT     F1=[1]    F2=[2]    F3=[3]    F4=[4]    F5=[5]    F6=[HELP]  ";
// Each rule has 1 + 3 + 1 + 31 + 1 = 37 cells, columns 2 to 38: three for the number and 31 for
// the name. OptionRow has to keep the same widths for the sides to line up.
const std::string kRuleTop = "\xC9\xCD\xCD\xCD\xCB" + std::string(31, '\xCD') + "\xBB";
const std::string kRuleMiddle = "\xCC\xCD\xCD\xCD\xCE" + std::string(31, '\xCD') + "\xB9";
const std::string kRuleBottom = "\xC8\xCD\xCD\xCD\xCA" + std::string(31, '\xCD') + "\xBC";

// An option row: the number column with its number in bright white, then the name column.
std::vector<CellsAt> OptionRow(int row, const std::string& number, const std::string& name) {
  // The row is split where the colour changes, into columns 2 to 3, column 4 and columns 5 to 38.
  // The name may have at most 31 characters, because the unsigned subtraction would wrap for a
  // longer one.
  return {{row, 2, "\xBA ", 0x0E},
          {row, 4, number, 0x0F},
          {row, 5, " \xBA" + name + std::string(31 - name.size(), ' ') + "\xBA", 0x0E}};
}

TEST(MainMenu, DrawsBarBoxAndNumbersInTheirColorsAndWaitsAtRowThree) {
  PricingRun run;
  PastTitle(run.keys).Line("5");
  run.Run();
  // Snapshot 0 comes from PastTitle, taken while the menu waits for its first key.
  const console::Frame& menu = run.snap(0);

  std::vector<CellsAt> expected = {
      {25, 1, kQuickSelect, 0x4F},
      {24, 1, std::string(80, ' '), 0x4F},  // scrolled up by the bar's line end
      {2, 2, "SELECT OPTION BY NUMBER", 0x0B},
      {3, 2, "#", 0x0F},
      {4, 2, kRuleTop, 0x0E},
      {6, 2, kRuleMiddle, 0x0E},
      {8, 2, kRuleMiddle, 0x0E},
      {10, 2, kRuleMiddle, 0x0E},
      {12, 2, kRuleMiddle, 0x0E},
      {14, 2, kRuleBottom, 0x0E},
      {1, 1, std::string(80, ' '), 0x0B},
      {4, 1, " ", 0x0B},
      {4, 39, std::string(42, ' '), 0x0B},
      {15, 1, std::string(80, ' '), 0x0B},
      {23, 1, std::string(80, ' '), 0x0B},
  };
  const char* names[] = {" MARKUP ON COST", " MARKUP ON SELLING PRICE", " DETERMINE PRESENT MARKUP",
                         " MARKDOWN ON SELLING PRICE", " QUIT PROGRAM - RETURN TO DOS"};
  // The options stand on the odd rows 5 to 13, between the rules on the even rows 4 to 14: option
  // 3 has i = 2 and so row 9.
  for (int i = 0; i < 5; ++i)
    for (const CellsAt& cells : OptionRow(5 + 2 * i, std::to_string(i + 1), names[i])) expected.push_back(cells);
  EXPECT_EQ("", Check(menu, expected));
  EXPECT_TRUE(menu.cursorShown);
  // The cursor waits on the # itself, so the first typed character replaces it.
  EXPECT_EQ(3, menu.cursorRow);
  EXPECT_EQ(2, menu.cursorColumn);
}

TEST(MainMenu, QuitLeavesTheFarewellLineAndEndsWithStatusZero) {
  PricingRun run;
  PastTitle(run.keys).Line("5");
  EXPECT_EQ(0, run.Run().exitStatus);
  // Shows that the program ended by itself at "5" and not because the script had no more keys.
  EXPECT_FALSE(run.keys.ranDry);

  const console::Frame& end = run.last();
  // The line has 79 characters, 9 blanks, 60 of text and 10 blanks, so its colour stops before
  // column 80, which is checked separately.
  EXPECT_EQ("", Check(end, {{1, 1, "         YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE          ",
                             0x1F},
                            {1, 80, " ", 0x07}}));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ("", Check(end, {{row, 1, std::string(80, ' '), 0x07}})) << row;
  EXPECT_TRUE(end.cursorShown);
  EXPECT_EQ(2, end.cursorRow);
  EXPECT_EQ(1, end.cursorColumn);
}

// What each selection leads to: a text at a place on the next screen shown.
struct Destination {
  const char* name;
  // A function rather than a string, so that a case can type a line, press a function key or make
  // several attempts.
  std::function<void(MarkedKeys&)> select;
  CellsAt shown;
};

void PrintTo(const Destination& d, std::ostream* os) { *os << d.name; }

class MenuSelection : public ::testing::TestWithParam<Destination> {};

TEST_P(MenuSelection, LeadsToItsScreen) {
  PricingRun run;
  GetParam().select(PastTitle(run.keys));
  run.keys.Snap();
  run.Run();
  // The quit choice ends the run, so its screen is the last one; the others wait for a key.
  const console::Frame& next = run.keys.snaps.size() > 1 ? run.snap(1) : run.last();
  EXPECT_EQ("", Check(next, {GetParam().shown}));
}

const CellsAt kPrintedCopyAsked{12, 23, std::string(kPrintedCopy), 0x0F};
// Column 10 skips the nine blanks at the start of the farewell line.
const CellsAt kFarewell{1, 10, "YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE", 0x1F};
// The column is where the title begins, not the frame. The main menu page has its corner at column
// 1 followed by 27 rule characters, so its title starts at 29.
CellsAt HelpTop(int column, const std::string& title) { return {3, column, title, 0x1F}; }

// The selection is compared as text once the blanks around it are dropped: "  1  " and " 2 " are
// taken, but "01" and "1.0" are not, though both equal 1 as numbers. F10 and a typed "10" lead to
// the same page.
INSTANTIATE_TEST_SUITE_P(
    TypedAndFunctionKeys, MenuSelection,
    ::testing::Values(
        Destination{"One", [](MarkedKeys& k) { k.Line("1"); }, kPrintedCopyAsked},
        Destination{"OneWithBlanks", [](MarkedKeys& k) { k.Line("  1  "); }, kPrintedCopyAsked},
        Destination{"F1", [](MarkedKeys& k) { k.Fn(1); }, kPrintedCopyAsked},
        Destination{"F2", [](MarkedKeys& k) { k.Fn(2); }, kPrintedCopyAsked},
        Destination{"F3", [](MarkedKeys& k) { k.Fn(3); }, kPrintedCopyAsked},
        Destination{"F4", [](MarkedKeys& k) { k.Fn(4); }, kPrintedCopyAsked},
        Destination{"F5", [](MarkedKeys& k) { k.Fn(5); }, kFarewell},
        Destination{"F6", [](MarkedKeys& k) { k.Fn(6); }, HelpTop(29, "\xB5 MAIN MENU HELP SCREEN \xC6")},
        Destination{"F7", [](MarkedKeys& k) { k.Fn(7); }, HelpTop(25, "\xB9 MARKUP ON COST - HELP SCREEN \xCC")},
        Destination{"F8", [](MarkedKeys& k) { k.Fn(8); },
                    HelpTop(21, "\xB5 MARKUP ON SELLING PRICE - HELP SCREEN \xC6")},
        Destination{"F9", [](MarkedKeys& k) { k.Fn(9); },
                    HelpTop(20, "\xB5 DETERMINE PRESENT MARKUP - HELP SCREEN \xC6")},
        Destination{"F10", [](MarkedKeys& k) { k.Fn(10); },
                    HelpTop(20, "\xB5 MARKDOWN ON SELLING PRICE - HELP SCREEN \xC6")},
        Destination{"Typed10", [](MarkedKeys& k) { k.Line("10"); },
                    HelpTop(20, "\xB5 MARKDOWN ON SELLING PRICE - HELP SCREEN \xC6")},
        // Not options: asked again at row 3, where the next line is typed.
        Destination{"NotOptions", [](MarkedKeys& k) { k.Line("01").Line("1.0").Line("x").Line(" 2 "); },
                    kPrintedCopyAsked}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenu, RejectedSelectionIsTypedAgainOverRowThreeWithoutRedraw) {
  PricingRun run;
  PastTitle(run.keys).Line("01").Snap().Line("5");
  run.Run();
  const console::Frame& again = run.snap(1);
  EXPECT_EQ("01", CellText(again, 3, 2, 2));
  EXPECT_EQ(3, again.cursorRow);
  EXPECT_EQ(2, again.cursorColumn);
  // The box right below the input stays whole, unlike after a "Redo from start", which prints over
  // it.
  EXPECT_EQ(kRuleTop, CellText(again, 4, 2, 37));
  EXPECT_EQ(0, run.outcome.exitStatus);
}

TEST(MainMenu, TwoItemsAreRedoneFromStartOverTheBox) {
  PricingRun run;
  // The comma splits the line into two items where the input takes one, so the whole line is
  // refused, even though "1" alone would be a valid option.
  PastTitle(run.keys).Line("1,2").Snap().Line("5");
  run.Run();
  const console::Frame& redo = run.snap(1);
  // The message lands two rows below the input at row 3, inside the box. It has the bright white
  // of the menu's #, where the calculator's cost prompt gives the same message in 0x07.
  EXPECT_EQ("", Check(redo, {{5, 1, "Redo from start", 0x0F}}));
  EXPECT_EQ(6, redo.cursorRow);
  EXPECT_EQ(1, redo.cursorColumn);
  // The selection typed there is taken as usual.
  EXPECT_EQ("", Check(run.last(), {kFarewell}));
}

TEST(MainMenu, CtrlTAtAnEarlierInputStillGivesTheBar) {
  PricingRun run;
  // Ctrl+T at the description turns the key line on; the menu must still draw its bar.
  PastTitle(run.keys).Line("1").Line("N").Press(Key::Char(20)).Snap().Line("A").Line("1").Line("1").Line("N");
  run.keys.Snap().Line("5");
  run.Run();
  ASSERT_EQ(3u, run.keys.snaps.size());
  // The key line uses row 25, the same row as the bar. Without this check the test could pass with
  // the key line never turned on.
  EXPECT_EQ('1', run.snap(1).at(25, 1).character);  // the key line was on
  EXPECT_EQ("", Check(run.snap(2), {{25, 1, kQuickSelect, 0x4F}, {24, 1, std::string(80, ' '), 0x4F}}));
  EXPECT_EQ(0, run.outcome.exitStatus);
  EXPECT_EQ("", Check(run.last(), {kFarewell}));
}

TEST(PrintedCopy, QuestionOnAWhiteOnBlackScreen) {
  PricingRun run;
  PastTitle(run.keys).Line("3").Snap();
  run.Run();
  const console::Frame& question = run.snap(1);
  EXPECT_EQ("", Check(question, {{1, 1, std::string(80, ' '), 0x0F},
                                 {12, 1, std::string(22, ' '), 0x0F},
                                 kPrintedCopyAsked,
                                 {25, 1, std::string(80, ' '), 0x0F}}));
  EXPECT_EQ(12, question.cursorRow);
  EXPECT_EQ(57, question.cursorColumn);
}

// Only the single letters Y and y ask for the printer; any other answer goes straight on.
TEST(PrintedCopy, OnlyASingleLetterYesAsksForThePrinter) {
  // The quotes around "\"Y\"" are removed when the line is read, so it counts as a plain Y. The
  // question after an item is asked again for "yes"; this one takes it as a no and goes on.
  const struct {
    const char* answer;
    bool printer;
  } cases[] = {{"Y", true}, {"y", true}, {"yes", false}, {"YES", false}, {"N", false}, {"", false}, {"\"Y\"", true}};
  for (const auto& c : cases) {
    PricingRun run;
    PastTitle(run.keys).Line("1").Line(c.answer).Snap();
    run.Run();
    // The printer reminder appears on row 12, where the question was, and waits there before the
    // form is drawn. Without the printer the form's title is already on row 2.
    const std::string row12 = RowText(run.snap(1), 12);
    if (c.printer)
      EXPECT_EQ(std::string(10, ' ') + "BE CERTAIN THAT PRINTER IS ON AND READY, THEN PRESS <\xC4\xC4\xC4\xD9", row12)
          << c.answer;
    else
      EXPECT_EQ("M A R K U P   O N   C O S T", CellText(run.snap(1), 2, 27, 27)) << c.answer;
  }
}

}  // namespace
