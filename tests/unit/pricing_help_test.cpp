// The five help pages: frames, texts and colours, the Enter wait, and the round trips from
// the menu and from a calculator's description.
#include <gtest/gtest.h>

#include "support/pricing_fixture.hpp"

namespace {

using namespace testing_support;

struct Page {
  const char* name;
  const char* menuChoice;
  int column;  // of the frame's left side
  int width;
  int bottomRow;
  std::string top;     // the top rule's title, with its brackets
  std::string bottom;  // the bottom rule's title
  CellsAt sample;      // one text row
  std::string after;   // what the page leads to: a text on that screen's row 2
};

std::string Titled(int before, const std::string& title, int after, bool top) {
  return std::string(1, top ? '\xC9' : '\xC8') + std::string(before, '\xCD') + title + std::string(after, '\xCD') +
         (top ? '\xBB' : '\xBC');
}

const Page kPages[] = {
    {"MainMenu", "6", 1, 79, 22, Titled(27, "\xB5 MAIN MENU HELP SCREEN \xC6", 25, true),
     Titled(33, "\xB5 To Return To Program, Strike <RETURN> \xC6", 3, false),
     {20, 1, "\xBA  GOOD LUCK, and thank you for using TALLYCRAFTWORK from: QUORVELLMERCANTILE \xBA", 0x1F},
     "SELECT OPTION BY NUMBER"},
    {"MarkupOnCost", "7", 2, 78, 19, Titled(22, "\xB9 MARKUP ON COST - HELP SCREEN \xCC", 22, true),
     Titled(32, "\xB9 To Return To Program, Press <ENTER> \xCC", 5, false),
     {13, 3, "                      25 is 25%, 10.5 is 10.5% and so on.", 0x1F}, "M A R K U P   O N   C O S T"},
    {"MarkupOnSellingPrice", "8", 2, 78, 16, Titled(18, "\xB5 MARKUP ON SELLING PRICE - HELP SCREEN \xC6", 17, true),
     Titled(28, "\xB5 To Return To Program, Press <ENTER> \xC6", 9, false),
     {13, 3, "  $ MARKUP: Markup in dollars and cents.", 0x1F}, "M A R K U P   O N   S E L L I N G"},
    {"PresentMarkup", "9", 2, 78, 19, Titled(17, "\xB5 DETERMINE PRESENT MARKUP - HELP SCREEN \xC6", 17, true),
     Titled(27, "\xB5 To Return To Program, Press <RETURN> \xC6", 9, false),
     {9, 3, "  SELLING PRICE: This is the price you are currently selling the item for.", 0x1F},
     "D E T E R M I N E"},
    {"Markdown", "10", 2, 78, 22, Titled(17, "\xB5 MARKDOWN ON SELLING PRICE - HELP SCREEN \xC6", 16, true),
     Titled(31, "\xB5 To Return To Program, Press <ENTER> \xC6", 6, false),
     {9, 3, "  SELLING PRICE: This is the price you are currently selling the item for.", 0x1F},
     "M A R K D O W N"},
};

void PrintTo(const Page& p, std::ostream* os) { *os << p.name; }

class HelpPage : public ::testing::TestWithParam<Page> {};

TEST_P(HelpPage, DrawsItsFrameAndWaitsBelowIt) {
  const Page& p = GetParam();
  PricingRun run;
  PastTitle(run.keys).Line(p.menuChoice).Snap().Line("").Snap();
  run.Run();
  const console::Frame& page = run.snap(1);

  std::vector<CellsAt> expected = {{3, p.column, p.top, 0x1F}, {p.bottomRow, p.column, p.bottom, 0x1F}, p.sample};
  for (int row = 4; row < p.bottomRow; ++row) {
    expected.push_back({row, p.column, "\xBA", 0x1F});
    expected.push_back({row, p.column + p.width - 1, "\xBA", 0x1F});
  }
  // The whole screen is bright white on blue.
  for (int row = 1; row <= 25; ++row)
    if (row < 3 || row > p.bottomRow) expected.push_back({row, 1, std::string(80, ' '), 0x1F});
  if (p.column == 2) expected.push_back({3, 1, " ", 0x1F});
  EXPECT_EQ("", Check(page, expected));
  EXPECT_EQ(p.bottomRow + 1, page.cursorRow);
  EXPECT_EQ(1, page.cursorColumn);

  // Enter goes on to the page's screen: the menu, or the calculator without the printed-copy question.
  EXPECT_NE(std::string::npos, RowText(run.snap(2), 2).find(p.after));
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPage, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// From a calculator: the description typed as the help number (or its function key) opens
// the page, and Enter comes back to a freshly drawn form.
TEST(HelpPage, FromTheDescriptionAndBackToAFreshForm) {
  const struct {
    const char* menuChoice;
    int fn;
    int descriptionRow;
    int descriptionColumn;
  } cases[] = {{"1", 7, 6, 27}, {"2", 8, 5, 22}, {"3", 9, 6, 32}, {"4", 10, 6, 32}};
  for (const auto& c : cases) {
    PricingRun run;
    PastTitle(run.keys).Line(c.menuChoice).Line("N").Fn(c.fn).Snap().Line("").Snap();
    run.Run();
    ASSERT_EQ(3u, run.keys.snaps.size()) << c.menuChoice;
    EXPECT_EQ(0x1F, Attr(run.snap(1), 3, 2)) << c.menuChoice;
    EXPECT_EQ(std::string(1, '\xC9'), CellText(run.snap(1), 3, 2, 1)) << c.menuChoice;
    const console::Frame& form = run.snap(2);
    EXPECT_EQ(c.descriptionRow, form.cursorRow) << c.menuChoice;
    EXPECT_EQ(c.descriptionColumn, form.cursorColumn) << c.menuChoice;
    EXPECT_EQ("  ", CellText(form, c.descriptionRow, c.descriptionColumn, 2)) << c.menuChoice;
  }
}

TEST(HelpPage, TypedLineIsEchoedAndDiscardedAndAKeyTypedAheadMeansAnotherWait) {
  PricingRun run;
  // "q" is typed straight after the Enter: the page waits again on the next row.
  PastTitle(run.keys).Line("6").Line("abc").Type("q").Snap().Line("").Snap();
  run.Run();
  const console::Frame& again = run.snap(1);
  EXPECT_EQ("", Check(again, {{23, 1, "abc", 0x1F}}));
  EXPECT_EQ(24, again.cursorRow);
  EXPECT_EQ(1, again.cursorColumn);
  EXPECT_EQ("SELECT OPTION BY NUMBER", CellText(run.snap(2), 2, 2, 23));
}

}  // namespace
