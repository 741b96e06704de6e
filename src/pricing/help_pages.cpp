/*
 * Holds the wording and frame measurements of the help pages and hands them out by reference;
 * HelpScreen does the drawing. The main menu has a page of its own, while the calculators' pages
 * sit in one array indexed by CalculatorId. Each rule's fill counts are set by hand to fit its
 * title, so a change to a title or a width needs new counts as well.
 */
#include "pricing/help_pages.hpp"

#include <array>

#include "pricing/glyphs.hpp"

namespace pricing {

namespace {

// The brackets look reversed by name because a tee is named for the side its arm points to. The
// opening one has its arm to the left, where it joins the double rule before the title; the
// closing one joins the rule that goes on to the right.
constexpr char kOpen = glyph::kMixedTeeLeft;        // ╡
constexpr char kClose = glyph::kMixedTeeRight;      // ╞
// The heavy pair has double uprights and frames the titles of the markup-on-cost page; the other
// pages use the lighter pair.
constexpr char kHeavyOpen = glyph::kDoubleTeeLeft;  // ╣
constexpr char kHeavyClose = glyph::kDoubleTeeRight;  // ╠

// Both the determine and the markdown page explain the selling price in these words.
constexpr std::string_view kCurrentSellingPrice =
    "  SELLING PRICE: This is the price you are currently selling the item for.";

}  // namespace

// This page is 79 wide with no indent and the calculators' are 78 wide with an indent of 1, so all
// the frames end in column 79. Its top rule adds up as 27 + 25 fill characters, 21 of title and 6
// for corners, brackets and blanks, which makes 79.
const HelpPage& MainMenuHelpPage() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The string_views point at literals or constants that last just as long. The 18 text rows, two
  // rules and two leading blank lines of HelpScreen take 22 screen rows, which leaves little room
  // for more text on a 25-row screen.
  static const HelpPage page{
      .indent = 0,
      .width = 79,
      .top = {27, kOpen, "MAIN MENU HELP SCREEN", kClose, 25},
      .lines = {"",
                "     TALLYCRAFTWORK is a simple program designed to help with retail",
                "  pricing. Retailers know the profit margin necessary to sustain their",
                "  business, and this program was designed to aid in sustaining that profit",
                "  margin.",
                "",
                "     It is easy to move around the program. From the MAIN MENU simply type",
                "  the number coresponding the menu item desired, and strike <RETURN>.",
                "  Or use the QUICK SELECT option by striking the function key relating to",
                "  the number desired.",
                "",
                "     HELP keys should only be used from the individual menu windows. Once",
                "  a help screen has been selected, and read, you will be returned to the",
                "  menu you made your selection from.",
                "",
                "",
                "  GOOD LUCK, and thank you for using TALLYCRAFTWORK from: QUORVELLMERCANTILE",
                ""},
      .bottom = {33, kOpen, "To Return To Program, Strike <RETURN>", kClose, 3},
  };
  return page;
}

// The id must be one of the four calculators, since its numeric value is used directly as an
// index. A new calculator needs a page here and a larger array size.
const HelpPage& CalculatorHelpPage(CalculatorId calculator) {
  // The pages must stand in the numeric order of the CalculatorId enumerators; if either order
  // changes alone, a calculator shows another one's help. For a width of 78, text rows have 76
  // characters between the sides, and before + after + title length must come to 72: the first
  // page has 22 + 22 + 28.
  static const std::array<HelpPage, 4> pages{{
      {
          .indent = 1,
          .width = 78,
          .top = {22, kHeavyOpen, "MARKUP ON COST - HELP SCREEN", kHeavyClose, 22},
          .lines = {"",
                    "  PRODUCT DESCRIPTION: Name, Item number, Stock number, or any other means",
                    "                       of identifying the item to be priced.",
                    "",
                    "  ORIGINAL COST: This is the price YOU paid for the item. This is the cost",
                    "                 you wish to base the markup on.",
                    "",
                    "  PERCENT (%) MARKUP: This is percent of original cost. This number is to",
                    "                      be entered whole and/or decimal form. for instance:",
                    "                      25 is 25%, 10.5 is 10.5% and so on.",
                    "",
                    "  SELLING PRICE: This is original cost plus markup. This is the price",
                    "                 that the item will sell for.",
                    "",
                    ""},
          .bottom = {32, kHeavyOpen, "To Return To Program, Press <ENTER>", kHeavyClose, 5},
      },
      {
          .indent = 1,
          .width = 78,
          .top = {18, kOpen, "MARKUP ON SELLING PRICE - HELP SCREEN", kClose, 17},
          .lines = {"",
                    "  DESCRIPTION: Any name or number to identify the product to be priced.",
                    "",
                    "  ORIGINAL COST: This is the price that YOU paid for the item.",
                    "",
                    "  SELLING PRICE: This is the price the item sells for.",
                    "",
                    "  % MARKUP: Markup as a percent.",
                    "",
                    "  $ MARKUP: Markup in dollars and cents.",
                    "",
                    ""},
          .bottom = {28, kOpen, "To Return To Program, Press <ENTER>", kClose, 9},
      },
      {
          .indent = 1,
          .width = 78,
          .top = {17, kOpen, "DETERMINE PRESENT MARKUP - HELP SCREEN", kClose, 17},
          .lines = {"",
                    "  PRODUCT DESCRIPTION: Name or number to identify item to be checked.",
                    "",
                    "  ORIGINAL COST: This is your cost. The cost of the item before markup.",
                    "",
                    kCurrentSellingPrice,
                    "",
                    "  $ MARKUP: This is the present markup in dollars and cents.",
                    "",
                    "  MARKUP ON COST: This is the markup as a percent based on cost.",
                    "",
                    "  MARKUP ON SELLING PRICE: This is the markup as a percent based on the",
                    "                           selling price.",
                    "",
                    ""},
          .bottom = {27, kOpen, "To Return To Program, Press <RETURN>", kClose, 9},
      },
      {
          .indent = 1,
          .width = 78,
          .top = {17, kOpen, "MARKDOWN ON SELLING PRICE - HELP SCREEN", kClose, 16},
          .lines = {"",
                    "  PRODUCT DESCRIPTION: Name or number used to identify item.",
                    "",
                    "  ORIGINAL COST: This is the price YOU paid for the item.",
                    "",
                    kCurrentSellingPrice,
                    "",
                    "  PRESENT MARKUP: This is the present markup based on the original cost.",
                    "",
                    "  DESIRED MARKDOWN: This is the amount, in dollars and cents, that you",
                    "                    wish to deduct from the present selling price.",
                    "",
                    "  MARKUP ON ORIGINAL COST: This is the percent markup based on cost.",
                    "",
                    "  MARKDOWN ON SELL PRICE: This is the percent markdown based on selling",
                    "                          price.",
                    "",
                    ""},
          .bottom = {31, kOpen, "To Return To Program, Press <ENTER>", kClose, 6},
      },
  }};
  // The index is not range-checked, so a value outside 0 to 3 would read past the array.
  return pages[static_cast<std::size_t>(calculator)];
}

}  // namespace pricing
