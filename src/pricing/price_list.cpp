#include "pricing/price_list.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/screen_kit.hpp"

namespace pricing {

namespace {

struct ListHeading {
  std::string_view title;
  std::vector<std::string_view> lines;  // 79 characters each
};

constexpr std::string_view kMarkupHeading =
    "PRODUCT DESCRIPTION            COST       % MARKUP    $ MARKUP   SELLING PRICE ";
constexpr std::string_view kPresentHeading1 =
    "  PRODUCT           ORIGINAL     DOLLAR     % MARKUP     % MARKUP      SELLING ";
constexpr std::string_view kPresentHeading2 =
    "DESCRIPTION           COST       MARKUP       COST      SELL PRICE      PRICE  ";
constexpr std::string_view kMarkdownHeading1 =
    "  PRODUCT           ORIGINAL     DOLLAR     % MARKUP    % MARKDOWN     SELLING ";
constexpr std::string_view kMarkdownHeading2 =
    "DESCRIPTION           COST      MARKDOWN      COST      SELL PRICE      PRICE  ";
static_assert(kMarkupHeading.size() == 79 && kPresentHeading1.size() == 79 && kPresentHeading2.size() == 79 &&
              kMarkdownHeading1.size() == 79 && kMarkdownHeading2.size() == 79);

const ListHeading& HeadingOf(CalculatorId calculator) {
  static const std::array<ListHeading, 4> headings{{
      {"MARKUP ON COST", {kMarkupHeading}},
      {"MARKUP ON SELLING PRICE", {kMarkupHeading}},
      {"DETERMINATION OF PRESENT MARKUP", {kPresentHeading1, kPresentHeading2}},
      {"MARKDOWN ON SELLING PRICE", {kMarkdownHeading1, kMarkdownHeading2}},
  }};
  return headings[static_cast<std::size_t>(calculator)];
}

console::Text ReadyPrompt() { return Join({"BE CERTAIN THAT PRINTER IS ON AND READY, THEN PRESS <", glyph::kArrowTail}); }

void PrintLine(console::Console& console, std::string_view text) {
  console.PrinterPut(console::Text(text));
  console.PrinterEndLine();
}

}  // namespace

void PriceListHeader(console::Console& console, PricingState& state, CalculatorId calculator) {
  console.Locate(12, 11);
  state.readyKey = console.PromptInputText(ReadyPrompt());
  DrainKeys(console, state.readyKey);

  const ListHeading& heading = HeadingOf(calculator);
  console.PrinterNameJob(heading.title);
  const console::Text rule = Repeat('=', 79);
  PrintLine(console, heading.title);
  PrintLine(console, "");
  PrintLine(console, rule);
  for (const std::string_view line : heading.lines) PrintLine(console, line);
  PrintLine(console, rule);
  PrintLine(console, "");
}

void PriceListItem(console::Console& console, PricingState& state, const CalculatorDescription& calculator) {
  if (calculator.itemFormula != nullptr) calculator.itemFormula(state);
  for (const ItemField& field : calculator.item) {
    console.PrinterTab(field.column);
    switch (field.form) {
      case ItemField::Form::Description: console.PrinterPut(state.description); break;
      case ItemField::Form::Picture: console.PrinterPut(console::Text(field.pattern), state.*field.field); break;
      case ItemField::Form::PlainPercent:
        console.PrinterPut(state.*field.field);
        console.PrinterPut(console::Text("%"));
        break;
    }
  }
  console.PrinterEndLine();
}

}  // namespace pricing
