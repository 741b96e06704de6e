/*
 * Prints a calculator's price list from its PriceList table: first the heading, then one line per
 * item from the values in PricingState. Both work for any calculator because columns, fields and
 * formats come from the table.
 */
#include "pricing/price_list.hpp"

#include <string_view>
#include <variant>

#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/screen_kit.hpp"

namespace pricing {

namespace {

console::Text ReadyPrompt() { return Join({"BE CERTAIN THAT PRINTER IS ON AND READY, THEN PRESS <", glyph::kArrowTail}); }

void PrintLine(console::Console& console, std::string_view text) {
  console.PrinterPut(console::Text(text));
  console.PrinterEndLine();
}

}  // namespace

void PriceListHeader(console::Console& console, PricingState& state, const PriceList& list) {
  // The prompt fills columns 11 to 67 and so covers the question left on columns 23 to 56 of this
  // row.
  console.Locate(12, 11);
  state.readyKey = console.PromptInputText(ReadyPrompt());
  DrainKeys(console, state.readyKey);

  console.PrinterNameJob(list.title);
  const console::Text rule = Repeat('=', kHeadingWidth);
  PrintLine(console, list.title);
  PrintLine(console, "");
  PrintLine(console, rule);
  for (const HeadingLine& line : list.heading) PrintLine(console, line.text);
  PrintLine(console, rule);
  PrintLine(console, "");
}

void PriceListItem(console::Console& console, PricingState& state, const PriceList& list) {
  // Runs before the fields are printed, since they may show its result.
  if (list.itemFormula != nullptr) list.itemFormula(state);
  for (const ItemField& field : list.item) {
    console.PrinterTab(field.column);
    switch (field.kind) {
      // The kind must agree with the member type held in the field; std::get throws on a mismatch.
      case ItemField::Kind::Text: console.PrinterPut(state.*std::get<TextField>(field.field)); break;
      case ItemField::Kind::Picture:
        console.PrinterPut(console::Text(field.pattern), state.*std::get<NumberField>(field.field));
        break;
      case ItemField::Kind::PlainPercent:
        console.PrinterPut(state.*std::get<NumberField>(field.field));
        console.PrinterPut(console::Text("%"));
        break;
    }
  }
  console.PrinterEndLine();
}

}  // namespace pricing
