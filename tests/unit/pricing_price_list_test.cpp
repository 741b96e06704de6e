// Printed price lists: the heading of each list, item lines as bytes, and where a job ends.
#include <gtest/gtest.h>

#include <string_view>

#include "pricing/calculators.hpp"
#include "support/pricing_fixture.hpp"

namespace {

using namespace testing_support;

const std::string kRule(79, '=');
const std::string kMarkupHeading =
    "PRODUCT DESCRIPTION            COST       % MARKUP    $ MARKUP   SELLING PRICE ";

std::string Heading(const std::string& title, const std::vector<std::string>& lines) {
  std::string bytes = title + "\r\n\r\n" + kRule + "\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes + kRule + "\r\n\r\n";
}

std::string Spaces(int n) { return std::string(n, ' '); }

TEST(PriceList, EachCalculatorPrintsItsHeadingAfterTheReadyPrompt) {
  const struct {
    const char* menuChoice;
    std::string title;
    std::vector<std::string> lines;
  } cases[] = {
      {"1", "MARKUP ON COST", {kMarkupHeading}},
      {"2", "MARKUP ON SELLING PRICE", {kMarkupHeading}},
      {"3",
       "DETERMINATION OF PRESENT MARKUP",
       {"  PRODUCT           ORIGINAL     DOLLAR     % MARKUP     % MARKUP      SELLING ",
        "DESCRIPTION           COST       MARKUP       COST      SELL PRICE      PRICE  "}},
      {"4",
       "MARKDOWN ON SELLING PRICE",
       {"  PRODUCT           ORIGINAL     DOLLAR     % MARKUP    % MARKDOWN     SELLING ",
        "DESCRIPTION           COST      MARKDOWN      COST      SELL PRICE      PRICE  "}},
  };
  for (const auto& c : cases) {
    PricingRun run;
    PastTitle(run.keys).Line(c.menuChoice).Line("Y").Snap().Line("").Snap();
    run.Run();
    const console::Frame& ready = run.snap(1);
    EXPECT_EQ("", Check(ready, {{12, 11, "BE CERTAIN THAT PRINTER IS ON AND READY, THEN PRESS <\xC4\xC4\xC4\xD9", 0x0F}}))
        << c.title;
    EXPECT_EQ(12, ready.cursorRow);
    EXPECT_EQ(68, ready.cursorColumn);
    EXPECT_EQ(Heading(c.title, c.lines), run.printed()) << c.title;
    EXPECT_EQ(c.title, run.printer.jobName);
  }
}

TEST(PriceList, KeysTypedAfterTheReadyEnterAreDrained) {
  PricingRun run;
  PastTitle(run.keys).Line("1").Line("Y").Line("").Type("QX").Snap();
  run.Run();
  const console::Frame& form = run.snap(1);
  EXPECT_EQ(6, form.cursorRow);
  EXPECT_EQ(27, form.cursorColumn);
  EXPECT_EQ("  ", CellText(form, 6, 27, 2));
}

// Runs one markup-on-cost item with a printed copy and returns the bytes after the heading.
std::string MarkupOnCostItem(PricingRun& run, const std::string& description) {
  PastTitle(run.keys).Line("1").Line("Y").Line("").Pause().Line(description).Line("19.99").Line("25").Snap().Line("Y");
  run.keys.Line("N").Snap().Line("5");
  run.Run();
  return run.printed().substr(Heading("MARKUP ON COST", {kMarkupHeading}).size());
}

TEST(PriceList, MarkupOnCostItemLine) {
  PricingRun run;
  const std::string item = MarkupOnCostItem(run, "WIDGET");
  EXPECT_EQ("WIDGET" + Spaces(21) + "    19.99" + Spaces(7) + " 25 %" + Spaces(5) + "     5.00" + Spaces(2) +
                "    24.99\r\n",
            item);
  EXPECT_EQ(75u, item.size());
  // The print question stood where "ANOTHER ITEM" is asked after it.
  EXPECT_EQ("", Check(run.snap(1), {{16, 2, "PRINT THIS ITEM ? (Y/N) ", 0x0F}}));
}

TEST(PriceList, LongDescriptionPushesTheCostToTheNextLine) {
  PricingRun run;
  const std::string description = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";  // 28 characters: column 28 is passed
  const std::string item = MarkupOnCostItem(run, description);
  EXPECT_EQ(description + "\r\n" + Spaces(27) + "    19.99" + Spaces(7) + " 25 %" + Spaces(5) + "     5.00" +
                Spaces(2) + "    24.99\r\n",
            item);
}

TEST(PriceList, MarkdownLineCarriesTheMarkdownPercentAndTheNewSellingPrice) {
  PricingRun run;
  PastTitle(run.keys).Line("4").Line("Y").Line("").Pause().Line("Y").Line("50").Line("100").Line("10").Line("Y").Line("N");
  run.keys.Line("5");
  run.Run();
  const std::vector<std::string> lines = PrintedLines(run.printed());
  ASSERT_EQ(9u, lines.size());
  EXPECT_EQ('Y' + Spaces(18) + "    50.00" + Spaces(2) + "    10.00" + Spaces(5) + " 80.000%" + Spaces(4) +
                " 10.000%" + Spaces(5) + "    90.00",
            lines[7]);
  EXPECT_EQ("", lines[8]);
}

TEST(PriceList, DeterminePresentMarkupLineUsesPicturesForThePercentages) {
  PricingRun run;
  PastTitle(run.keys).Line("3").Line("Y").Line("").Pause().Line("X").Line("75").Line("100").Line("Y").Line("N").Line("5");
  run.Run();
  const std::vector<std::string> lines = PrintedLines(run.printed());
  ASSERT_EQ(9u, lines.size());
  EXPECT_EQ('X' + Spaces(18) + "    75.00" + Spaces(2) + "    25.00" + Spaces(5) + " 33.333%" + Spaces(4) +
                " 25.000%" + Spaces(5) + "   100.00",
            lines[7]);
}

TEST(PriceList, SeveralItemsOneHeadingAndOnlyTheOnesAgreedTo) {
  PricingRun run;
  PastTitle(run.keys).Line("2").Line("Y").Line("").Pause();
  run.keys.Line("A").Line("60").Line("100").Line("Y").Line("Y");    // printed
  run.keys.Line("B").Line("1").Line("2").Line("N").Line("Y");       // not printed
  run.keys.Line("C").Line("75").Line("100").Line("y").Line("N");    // printed
  run.keys.Line("5");
  run.Run();
  const std::vector<std::string> lines = PrintedLines(run.printed());
  ASSERT_EQ(9u, lines.size());
  EXPECT_EQ('A' + Spaces(26) + "    60.00" + Spaces(3) + " 40 %" + Spaces(9) + "    40.00" + Spaces(2) + "   100.00",
            lines[6]);
  EXPECT_EQ('C' + Spaces(26) + "    75.00" + Spaces(3) + " 25 %" + Spaces(9) + "    25.00" + Spaces(2) + "   100.00",
            lines[7]);
  EXPECT_EQ("", lines[8]);
}

TEST(PriceList, JobEndsWhenTheMenuIsShownAgain) {
  PricingRun run;
  PastTitle(run.keys).Line("1").Line("Y").Line("").Pause().Line("A").Line("1").Line("1").Snap().Line("Y").Line("N").Snap();
  run.keys.Line("5");
  run.Run();
  ASSERT_EQ(3u, run.jobEndsAtSnap.size());
  const std::size_t afterItem = run.printer.bytes.size();
  // Before the menu came back, no job had ended with printed bytes in it.
  for (const std::size_t end : run.jobEndsAtSnap[1]) EXPECT_EQ(0u, end);
  ASSERT_FALSE(run.jobEndsAtSnap[2].empty());
  EXPECT_EQ(afterItem, run.jobEndsAtSnap[2].back());
}

TEST(PriceList, HelpPageLeadsInWithoutAHeadingYetItemsStillPrint) {
  PricingRun run;
  PastTitle(run.keys).Line("1").Line("Y").Line("").Pause().Line("A").Line("1").Line("1").Line("N").Line("N");
  run.keys.Line("7").Line("").Pause().Line("B").Line("2").Line("2").Line("Y").Line("N").Line("5");
  run.Run();
  const std::vector<std::string> lines = PrintedLines(run.printed());
  ASSERT_EQ(8u, lines.size());  // one heading (6 lines) and one item
  EXPECT_EQ('B', lines[6].front());
}

// A heading column: a run of words with single blanks between them, from `first` to `last`.
struct HeadingColumn {
  int first = 0;
  int last = 0;
};

std::vector<HeadingColumn> ColumnsOf(std::string_view line) {
  std::vector<HeadingColumn> columns;
  int blanks = 2;  // before the line's first word
  for (int column = 1; column <= static_cast<int>(line.size()); ++column) {
    if (line[static_cast<std::size_t>(column - 1)] == ' ') {
      ++blanks;
      continue;
    }
    if (blanks >= 2)
      columns.push_back({column, column});
    else
      columns.back().last = column;
    blanks = 0;
  }
  return columns;
}

// Every heading line has one column per printed field, in the same order, and each column
// lines up with its field. Where a column may stand depends on how its field is printed:
// - the description (text from its column): the column keeps within the text's room, from
//   the field's column to before the next field's;
// - a picture (its template's width, the digits to the right): the column starts within the
//   picture and ends before the next field's column;
// - a plain percentage (from its column, as wide as its digits, at most a sign, seven digits,
//   a point, the number's blank and "%": 11 characters): the column overlaps the widest
//   percentage and ends before the next field's column.
TEST(PriceList, EveryHeadingColumnLinesUpWithItsField) {
  constexpr int kWidestPlainPercent = 11;
  using pricing::ItemField;
  for (const auto id : {pricing::CalculatorId::MarkupOnCost, pricing::CalculatorId::MarkupOnSellingPrice,
                        pricing::CalculatorId::PresentMarkup, pricing::CalculatorId::Markdown}) {
    const pricing::PriceList& list = pricing::Describe(id).priceList;
    for (const pricing::HeadingLine& line : list.heading) {
      SCOPED_TRACE(std::string(list.title) + ": \"" + std::string(line.text) + "\"");
      const std::vector<HeadingColumn> columns = ColumnsOf(line.text);
      ASSERT_EQ(list.item.size(), columns.size());
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const ItemField& field = list.item[i];
        const HeadingColumn& heading = columns[i];
        const int next = i + 1 < list.item.size() ? list.item[i + 1].column : pricing::kHeadingWidth + 1;
        EXPECT_LT(heading.last, next) << "column " << i + 1 << " reaches the next field";
        switch (field.kind) {
          case ItemField::Kind::Text:
            EXPECT_GE(heading.first, field.column) << "column " << i + 1 << " starts before its text";
            break;
          case ItemField::Kind::Picture: {
            const int pictureEnd = field.column + static_cast<int>(field.pattern.size()) - 1;
            EXPECT_TRUE(heading.first >= field.column && heading.first <= pictureEnd)
                << "column " << i + 1 << " at " << heading.first << " does not start over its picture "
                << field.column << " to " << pictureEnd;
            break;
          }
          case ItemField::Kind::PlainPercent: {
            const int widestEnd = field.column + kWidestPlainPercent - 1;
            EXPECT_TRUE(heading.first <= widestEnd && heading.last >= field.column)
                << "column " << i + 1 << " at " << heading.first << " to " << heading.last
                << " misses its percentage " << field.column << " to " << widestEnd;
            break;
          }
        }
      }
    }
  }
}

}  // namespace
