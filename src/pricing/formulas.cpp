/*
 * Computes markups and markdowns in place on PricingState, reading the inputs from it and leaving
 * the results there. Later steps read the stored, already rounded results of earlier ones, so the
 * order of the statements affects the last digits.
 */
#include "pricing/formulas.hpp"

#include "console/number.hpp"

namespace pricing::formulas {

using console::Divide;
using console::Extended;
using console::Store;

// A cost of 40 at 25 percent gives the fraction 0.25, a markup of 10 and a price of 50.
void MarkupOnCost(PricingState& s) {
  s.markupFraction = Store(Divide(Extended(s.percentMarkup), 100));
  s.dollarMarkup = Store(Extended(s.cost) * s.markupFraction);
  s.sellingPrice = Store(Extended(s.cost) + s.dollarMarkup);
}

void MarkupOnSellingPrice(PricingState& s) {
  s.dollarMarkup = Store(Extended(s.sellingPrice) - s.cost);
  s.percentMarkup = Store(Divide(Extended(s.dollarMarkup) * 100, s.sellingPrice));
}

// The same 10 on a cost of 40 and a price of 50 is 25 percent of cost but 20 percent of price.
void PresentMarkup(PricingState& s) {
  s.dollarMarkup = Store(Extended(s.sellingPrice) - s.cost);
  s.markupOnCost = Store(Divide(Extended(s.dollarMarkup) * 100, s.cost));
  s.markupOnSelling = Store(Divide(Extended(s.dollarMarkup) * 100, s.sellingPrice));
}

void MarkdownPresentMarkup(PricingState& s) { s.presentMarkup = Store(Extended(s.sellingPrice) - s.cost); }

// Needs presentMarkup from MarkdownPresentMarkup first. With cost 40, price 50 and a markdown of
// 5, the markup left is 5, or 12.5 percent of cost.
void Markdown(PricingState& s) {
  s.markupOnOriginalCost = Store(Divide((Extended(s.presentMarkup) - s.desiredMarkdown) * 100, s.cost));
  // The markdown as a percent of the selling price, as its label and help text promise.
  s.markdownOnSellPrice = Store(Divide(Extended(s.desiredMarkdown) * 100, s.sellingPrice));
}

void MarkdownNewSellingPrice(PricingState& s) { s.newSellingPrice = Store(Extended(s.sellingPrice) - s.desiredMarkdown); }

}  // namespace pricing::formulas
