// The four calculators run end to end: forms, labels, echoed inputs and results as cells,
// the arithmetic errors and where their reports land, and the questions after an item.
#include <gtest/gtest.h>

#include <regex>

#include "support/pricing_fixture.hpp"
#include "support/program_texts.hpp"

namespace {

using namespace testing_support;

// Form rows, built from the two column widths.
std::string Rule(const char* ends, char fill, int label, int value) {
  // ends holds the left side, the column junction and the right side, so a rule is label + value +
  // 3 cells wide. The column pairs used below, 22 + 52, 16 + 58 and 26 + 48, each add up to 74,
  // which gives 77 cells from column 2 to column 78.
  return std::string(1, ends[0]) + std::string(label, fill) + ends[1] + std::string(value, fill) + ends[2];
}
std::string TopRule(int l, int v) { return Rule("\xDA\xC2\xBF", '\xC4', l, v); }
std::string ThinRule(int l, int v) { return Rule("\xC3\xC5\xB4", '\xC4', l, v); }
std::string DoubleRule(int l, int v) { return Rule("\xC6\xD8\xB5", '\xCD', l, v); }
std::string BottomRule(int l, int v) { return Rule("\xC0\xC1\xD9", '\xC4', l, v); }
// A label row's start: the side, the label padded to the label column, the side, two blanks.
std::string LabelStart(const std::string& label, int width) {
  // The label must not be longer than width: the subtraction is unsigned, so a longer one would
  // ask for a huge blank count and the string constructor would throw. " DESCRIPTION" with width
  // 16 has 12 characters and gets 4 blanks. The whole start takes 1 + 16 + 1 + 2 = 20 cells,
  // columns 2 to 21, which is why the values are expected at column 22.
  return "\xB3" + label + std::string(width - label.size(), ' ') + "\xB3  ";
}
std::string KeyBar(const std::string& key) {
  // Padding the key text to 53 keeps the name in the same place for F7 and for the longer F10. 5 +
  // 53 + 19 gives 77 cells, the same width as the forms.
  return "     " + key + std::string(53 - key.size(), ' ') + "QUORVELLMERCANTILE ";
}

// One scripted item in a calculator, from the menu choice to the question after the item. The name
// also becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct CalculatorRun {
  const char* name;
  const char* menuChoice;
  std::vector<const char*> lines;  // description and numbers, as typed
  // The cursor must be waiting on this row too. It follows the height of the form: 16 for the
  // first two calculators, 20 and 22 for the others.
  int questionRow;
  // Each entry ties a text to one position and one colour, so a row with several colours needs
  // several entries.
  std::vector<CellsAt> expected;
};

// gtest finds this through the argument's namespace when it prints a parameter, so it has to stay
// beside CalculatorRun; otherwise a failure would show raw bytes instead of the case name.
void PrintTo(const CalculatorRun& c, std::ostream* os) { *os << c.name; }

class Calculator : public ::testing::TestWithParam<CalculatorRun> {};

TEST_P(Calculator, ShowsFormInputsAndResults) {
  const CalculatorRun& c = GetParam();
  PricingRun run;
  // "N" declines the printed copy, which leads straight to the form.
  PastTitle(run.keys).Line(c.menuChoice).Line("N");
  for (const char* line : c.lines) run.keys.Line(line);
  // The first snapshot is taken while the question waits, the second back at the menu; "5" then
  // quits.
  run.keys.Snap().Line("N").Snap().Line("5");
  run.Run();
  // PastTitle already took snapshot 0 at the menu, so the two above are 1 and 2. This is an ASSERT
  // because the indexing below needs them to exist.
  ASSERT_EQ(3u, run.keys.snaps.size());
  const console::Frame& done = run.snap(1);
  EXPECT_EQ("", Check(done, c.expected));
  EXPECT_EQ("", Check(done, {{c.questionRow, 2, std::string(kAnotherItemLine), 0x0F}}));
  EXPECT_EQ(c.questionRow, done.cursorRow);
  // The question starts at column 2 and is 27 characters long, so the answer is typed at column
  // 29.
  EXPECT_EQ(29, done.cursorColumn);
  EXPECT_EQ("SELECT OPTION BY NUMBER", CellText(run.snap(2), 2, 2, 23));  // "N" goes back to the menu
  EXPECT_TRUE(run.printer.bytes.empty());
}

// Worked results: 19.99 plus 25% is 24.9875, shown as $24.99. The second calculator divides the
// difference by the price: 40 / 100 is 40%, and -40 / 60 is -66.667%. The third gives 25 / 75 and
// 25 / 100. The fourth shows PRESENT MARKUP as a plain difference, 60 - 50 = 10, not as a percent;
// a markdown of 20 then leaves 40, so (40 - 50) / 50 is -20% and 20 / 60 is 33.333%. A dollar
// amount too wide for its 11 cells is printed whole behind a % sign.
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, Calculator,
    ::testing::Values(
        CalculatorRun{"MarkupOnCost",
                      "1",
                      {"WIDGET", "19.99", "25"},
                      16,
                      {{2, 27, "M A R K U P   O N   C O S T", 0x0A},
                       {5, 2, TopRule(22, 52), 0x0B},
                       {6, 2, "\xB3 ", 0x0B},
                       {6, 4, "PRODUCT DESCRIPTION", 0x0E},
                       {6, 23, "  \xB3 ", 0x0B},
                       {6, 27, "WIDGET", 0x07},
                       {6, 78, "\xB3", 0x0B},
                       {7, 2, ThinRule(22, 52), 0x0B},
                       {8, 4, "ORIGINAL COST", 0x0E},
                       {8, 27, "$19.99", 0x07},
                       {9, 2, ThinRule(22, 52), 0x0B},
                       {10, 4, "PERCENT (%) MARKUP", 0x0E},
                       {10, 27, "25", 0x07},
                       {11, 2, DoubleRule(22, 52), 0x0B},
                       {12, 2, DoubleRule(22, 52), 0x0B},
                       {13, 4, "SELLING PRICE", 0x0C},
                       {13, 27, "      $24.99", 0x0F},
                       {14, 2, BottomRule(22, 52), 0x0B},
                       {23, 2, KeyBar("F7=[HELP]"), 0x4F},
                       {23, 1, " ", 0x0A},
                       {1, 1, std::string(80, ' '), 0x0A},
                       {25, 1, std::string(80, ' '), 0x0A}}},
        CalculatorRun{"MarkupOnSellingPrice",
                      "2",
                      {"GADGET", "60", "100"},
                      16,
                      {{2, 17, "M A R K U P   O N   S E L L I N G   P R I C E", 0x0B},
                       {4, 2, TopRule(16, 58), 0x0E},
                       {5, 2, LabelStart(" DESCRIPTION", 16), 0x0E},  // the labels keep the form's colour
                       {5, 22, "GADGET", 0x0F},                      // inputs are echoed in 15 on 0
                       {6, 2, ThinRule(16, 58), 0x0E},
                       {7, 2, LabelStart(" ORIGINAL COST", 16), 0x0E},
                       {7, 22, "$60", 0x0F},
                       {9, 2, LabelStart(" SELLING PRICE", 16), 0x0E},
                       {9, 22, "$100", 0x0F},
                       {10, 2, DoubleRule(16, 58), 0x0E},
                       {11, 2, DoubleRule(16, 58), 0x0E},
                       {12, 2, LabelStart(" % MARKUP", 16), 0x0E},
                       {12, 22, " 40.000%", 0x0F},
                       {13, 2, ThinRule(16, 58), 0x0E},
                       {14, 2, LabelStart(" $ MARKUP", 16), 0x0E},
                       {14, 22, "     $40.00", 0x0F},
                       {14, 78, "\xB3", 0x0E},
                       {15, 2, BottomRule(16, 58), 0x0E},
                       {23, 2, KeyBar("F8=[HELP]"), 0x4F},
                       {1, 1, std::string(80, ' '), 0x0B}}},
        CalculatorRun{"PresentMarkup",
                      "3",
                      {"X", "75", "100"},
                      20,
                      {{2, 16, "D E T E R M I N E   P R E S E N T   M A R K U P", 0x0B},
                       {5, 2, TopRule(26, 48), 0x0E},
                       {6, 4, "PRODUCT DESCRIPTION", 0x0C},
                       {6, 29, "\xB3", 0x0E},
                       {6, 32, "X", 0x07},
                       {8, 4, "ORIGINAL COST", 0x0C},
                       {8, 32, "$75", 0x07},
                       {10, 4, "SELLING PRICE", 0x0C},
                       {10, 32, "$100", 0x07},
                       {11, 2, DoubleRule(26, 48), 0x0E},
                       {12, 2, DoubleRule(26, 48), 0x0E},
                       {13, 4, "$ MARKUP", 0x0A},
                       {13, 32, "     $25.00", 0x0F},
                       {14, 2, ThinRule(26, 48), 0x0E},
                       {15, 4, "MARKUP ON COST", 0x0A},
                       {15, 32, " 33.33333 %", 0x0F},
                       {16, 2, ThinRule(26, 48), 0x0E},
                       {17, 4, "MARKUP ON SELLING PRICE", 0x0A},
                       {17, 32, " 25 %", 0x0F},
                       {18, 2, BottomRule(26, 48), 0x0E},
                       {23, 2, KeyBar("F9=[HELP]"), 0x4F}}},
        CalculatorRun{"Markdown",
                      "4",
                      {"Y", "50", "100", "10"},
                      22,
                      {{2, 15, "M A R K D O W N   O N   S E L L I N G   P R I C E", 0x0E},
                       {5, 2, TopRule(26, 48), 0x0A},
                       {6, 4, "PRODUCT DESCRIPTION", 0x0B},
                       {6, 32, "Y", 0x07},
                       {8, 4, "ORIGINAL COST", 0x0B},
                       {8, 32, "$50", 0x07},
                       {10, 4, "SELLING PRICE", 0x0B},
                       {10, 32, "$100", 0x07},
                       {11, 2, DoubleRule(26, 48), 0x0A},
                       {12, 4, "PRESENT MARKUP", 0x0C},
                       {12, 32, " 50 ", 0x0F},  // shown between the inputs, in the plain form
                       {13, 2, DoubleRule(26, 48), 0x0A},
                       {14, 4, "DESIRED MARKDOWN [$]", 0x0B},
                       {14, 32, "$10", 0x07},
                       {15, 2, DoubleRule(26, 48), 0x0A},
                       {16, 2, DoubleRule(26, 48), 0x0A},
                       {17, 4, "MARKUP ON ORIGINAL COST", 0x0C},
                       {17, 32, " 80.000%", 0x0F},
                       {18, 2, ThinRule(26, 48), 0x0A},
                       {19, 4, "MARKDOWN ON SELL PRICE", 0x0D},
                       {19, 32, " 10.000%", 0x0F},  // the markdown as a percent of the selling price
                       {20, 2, BottomRule(26, 48), 0x0A},
                       {23, 2, KeyBar("F10=[HELP]"), 0x4F},
                       {1, 1, std::string(80, ' '), 0x0E}}},
        // More results, with their forms checked above.
        CalculatorRun{"PercentZeroGivesTheCost", "1", {"A", "7", "0"}, 16, {{13, 27, "       $7.00", 0x0F}}},
        CalculatorRun{"NegativeMarkup",
                      "2",
                      {"A", "100", "60"},
                      16,
                      {{12, 22, "-66.667%", 0x0F}, {14, 22, "    -$40.00", 0x0F}}},
        CalculatorRun{"DollarMarkupTooWide", "2", {"A", "1", "1000001"}, 16, {{14, 22, "%$1,000,000.00", 0x0F}}},
        CalculatorRun{"CostEqualsPrice",
                      "3",
                      {"A", "10", "10"},
                      20,
                      {{13, 32, "      $0.00", 0x0F}, {15, 32, " 0 %", 0x0F}, {17, 32, " 0 %", 0x0F}}},
        CalculatorRun{"MarkdownAbovePresentMarkup",
                      "4",
                      {"A", "50", "60", "20"},
                      22,
                      {{12, 32, " 10 ", 0x0F}, {17, 32, "-20.000%", 0x0F}, {19, 32, " 33.333%", 0x0F}}},
        CalculatorRun{"BlankInsideCost", "1", {"A", "1 000", "10"}, 16, {{13, 27, "   $1,100.00", 0x0F}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Arithmetic that cannot give a Number ends the program: the report on the row after the
// Enter, the key prompt two rows below it.
struct ArithmeticError {
  const char* name;
  const char* menuChoice;
  std::vector<const char*> lines;
  const char* message;
  // The row of the last input. The report and the key prompt are located from it, so it must
  // follow the form: 9 for calculator 2, 10 for 1 and 3, 14 for 4.
  int enterRow;
};

void PrintTo(const ArithmeticError& e, std::ostream* os) { *os << e.name; }

class CalculatorError : public ::testing::TestWithParam<ArithmeticError> {};

TEST_P(CalculatorError, EndsWithTheReportBelowTheInput) {
  const ArithmeticError& e = GetParam();
  PricingRun run(/*keyPrompt=*/true);
  PastTitle(run.keys).Line(e.menuChoice).Line("N");
  for (const char* line : e.lines) run.keys.Line(line);
  // An arithmetic error ends the run, yet the exit status is still 0.
  EXPECT_EQ(0, run.Run().exitStatus);

  // The report overwrites the start of its row; the rest of the row stays.
  const console::Frame& end = run.last();
  const std::string message = e.message;
  // 40 is the length of what follows the message: " in module KESTRAVO at address " has 31
  // characters and the address 9. regex_match needs the whole string to match, so a wrong length
  // here fails even when the report is right.
  const std::string report = CellText(end, e.enterRow + 1, 1, static_cast<int>(message.size()) + 40);
  // The address may be any hexadecimal digits. The message goes into the pattern unescaped, so one
  // with regex characters such as a dot or a parenthesis would need escaping first.
  EXPECT_TRUE(std::regex_match(report, std::regex(message + " in module KESTRAVO at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << report;
  EXPECT_EQ(kKeyPrompt, CellText(end, e.enterRow + 3, 1, 31));
}

// A nonzero amount over zero reports Division by zero, and zero over zero reports Overflow. With
// cost 0 and price 10, a markdown of 2 leaves 8 / 0, but a markdown of 10 leaves 0 / 0. With price
// 0 and cost 50 the markup on cost can still be divided, and it is the markdown over the price
// that fails: 10 / 0 or 0 / 0. The last case doubles 3E+38 to 6E+38, past the single-precision
// limit of about 3.4E+38.
INSTANTIATE_TEST_SUITE_P(
    ZeroDivisorsAndOverflow, CalculatorError,
    ::testing::Values(
        ArithmeticError{"SellingPriceZero", "2", {"A", "5", "0"}, "Division by zero", 9},
        ArithmeticError{"SellingZeroOverZero", "2", {"A", "0", "0"}, "Overflow", 9},
        ArithmeticError{"PresentCostZero", "3", {"A", "0", "10"}, "Division by zero", 10},
        ArithmeticError{"PresentPriceZero", "3", {"A", "10", "0"}, "Division by zero", 10},
        ArithmeticError{"PresentBothZero", "3", {"A", "0", "0"}, "Overflow", 10},
        ArithmeticError{"MarkdownCostZero", "4", {"A", "0", "10", "2"}, "Division by zero", 14},
        ArithmeticError{"MarkdownCostZeroNothingLeft", "4", {"A", "0", "10", "10"}, "Overflow", 14},
        ArithmeticError{"MarkdownPriceZero", "4", {"A", "50", "0", "10"}, "Division by zero", 14},
        ArithmeticError{"MarkdownPriceAndMarkdownZero", "4", {"A", "50", "0", "0"}, "Overflow", 14},
        ArithmeticError{"SellingPriceBeyondSingleRange", "1", {"A", "3E+38", "100"}, "Overflow", 10}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share this suite name because the parameterised suite is registered with its
// instantiation prefix. Enter is at row 9, so the report takes row 10 and the key prompt row 12,
// and row 11 between them keeps the form's double rule.
TEST(CalculatorError, LeavesTheRowBetweenAsItWasAndShowsNoResult) {
  PricingRun run(/*keyPrompt=*/true);
  PastTitle(run.keys).Line("2").Line("N").Line("A").Line("5").Line("0");
  run.Run();
  const console::Frame& end = run.last();
  EXPECT_EQ(DoubleRule(16, 58), CellText(end, 11, 2, 77));
  // These are the 11 cells of the dollar markup; the division fails before anything is printed
  // there.
  EXPECT_EQ(std::string(11, ' '), CellText(end, 14, 22, 11));
}

TEST(CalculatorError, MarkdownCostZeroComesAfterThePresentMarkupIsShown) {
  PricingRun run(/*keyPrompt=*/true);
  PastTitle(run.keys).Line("4").Line("N").Line("A").Line("0").Line("10").Line("2");
  run.Run();
  // Price 10 minus cost 0 needs no division, so it is shown; the failure comes with (10 - 2) / 0
  // once the markdown is entered. The leading blank stands where a minus sign would go.
  EXPECT_EQ(" 10 ", CellText(run.last(), 12, 32, 4));
}

TEST(CalculatorCycle, AnotherItemAsksAgainUntilYesOrNo) {
  PricingRun run;
  PastTitle(run.keys).Line("1").Line("N").Line("A").Line("1").Line("1");
  // The word "yes" is refused, "Y" starts another item and the lowercase "n" returns to the menu.
  // Snapshot 1 therefore shows the repeated question, 2 the empty form and 3 the menu.
  run.keys.Line("yes").Snap().Line("Y").Snap().Line("B").Line("2").Line("2").Line("n").Snap().Line("5");
  run.Run();
  ASSERT_EQ(4u, run.keys.snaps.size());
  const console::Frame& again = run.snap(1);  // asked again at the same place
  // The refused answer is not erased: 27 characters of question and the 3 typed ones fill the 30
  // cells, and the cursor returns to the first of those 3.
  EXPECT_EQ(std::string(kAnotherItemLine) + "yes", CellText(again, 16, 2, 30));
  EXPECT_EQ(16, again.cursorRow);
  EXPECT_EQ(29, again.cursorColumn);
  const console::Frame& redrawn = run.snap(2);  // yes: the form from the top, without the old item
  EXPECT_EQ(std::string(10, ' '), CellText(redrawn, 6, 27, 10));
  // The first item left $1.01 here, from 1 plus 1%, so blanks show that the old result was
  // cleared.
  EXPECT_EQ(std::string(12, ' '), CellText(redrawn, 13, 27, 12));
  EXPECT_EQ(std::string(30, ' '), CellText(redrawn, 16, 1, 30));
  EXPECT_EQ(6, redrawn.cursorRow);
  EXPECT_EQ(27, redrawn.cursorColumn);
  EXPECT_EQ("SELECT OPTION BY NUMBER", CellText(run.snap(3), 2, 2, 23));
}

TEST(CalculatorCycle, UnreadableCostIsAskedAgainBelowWithoutRedrawingTheForm) {
  PricingRun run;
  // "$5" is not read as a number; the form supplies the dollar sign itself. The script stops
  // without quitting: the run returns once the keys are used up, and the snapshots can still be
  // checked.
  PastTitle(run.keys).Line("1").Line("N").Line("A").Line("$5").Snap().Line("5").Line("10").Snap();
  run.Run();
  const console::Frame& redo = run.snap(1);
  // The cost is typed on row 8, so the message lands two rows lower. The prompt repeated under it
  // is just the $ sign at column 1, which puts the cursor at column 2.
  EXPECT_EQ("", Check(redo, {{10, 1, "Redo from start", 0x07}, {11, 1, "$", 0x07}}));
  EXPECT_EQ(11, redo.cursorRow);
  EXPECT_EQ(2, redo.cursorColumn);
  // The percent and the result still go to their own places.
  EXPECT_EQ("", Check(run.snap(2), {{10, 27, "10", 0x07}, {13, 27, "       $5.50", 0x0F}}));
}

// The description is compared as typed, with blanks and leading zeros kept. The menu differs here:
// it ignores blanks around the number.
TEST(CalculatorCycle, HelpNumberOnlyWhenTheDescriptionIsExactlyIt) {
  const struct {
    const char* description;
    bool help;
  } cases[] = {{"7", true}, {" 7", false}, {"7 ", false}, {"07", false}};
  for (const auto& c : cases) {
    // A new run for each case, so that snapshot 1 is the screen right after its description.
    PricingRun run;
    PastTitle(run.keys).Line("1").Line("N").Line(c.description).Snap();
    run.Run();
    const console::Frame& next = run.snap(1);
    if (c.help)
      EXPECT_EQ("\xB9 MARKUP ON COST - HELP SCREEN \xCC", CellText(next, 3, 25, 32)) << c.description;
    else
      EXPECT_EQ(8, next.cursorRow) << c.description;  // at the cost prompt
  }
}

TEST(CalculatorCycle, FunctionKeyAtTheCostPromptTypesItsNumber) {
  PricingRun run;
  // Fn(7) enters the complete line "7", so the "0" after it is already the percent, and 7 plus 0%
  // is $7.00. The same key at the description would open the help page.
  PastTitle(run.keys).Line("1").Line("N").Line("A").Fn(7).Line("0").Snap();
  run.Run();
  EXPECT_EQ("       $7.00", CellText(run.snap(1), 13, 27, 12));
}

}  // namespace
