// Printed price lists: the heading of each list, item lines as bytes, and where a job ends.
#include <gtest/gtest.h>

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
  EXPECT_EQ("Y" + Spaces(18) + "    50.00" + Spaces(2) + "    10.00" + Spaces(5) + " 80.000%" + Spaces(4) +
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
  EXPECT_EQ("X" + Spaces(18) + "    75.00" + Spaces(2) + "    25.00" + Spaces(5) + " 33.333%" + Spaces(4) +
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
  EXPECT_EQ("A" + Spaces(26) + "    60.00" + Spaces(3) + " 40 %" + Spaces(9) + "    40.00" + Spaces(2) + "   100.00",
            lines[6]);
  EXPECT_EQ("C" + Spaces(26) + "    75.00" + Spaces(3) + " 25 %" + Spaces(9) + "    25.00" + Spaces(2) + "   100.00",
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

}  // namespace
