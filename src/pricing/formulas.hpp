#pragma once
// The calculators' formulas. Each assignment is one formula step: evaluated with a 64-bit
// significand from the stored operands and rounded once, when stored.
#include "pricing/state.hpp"

namespace pricing {

using Formula = void (*)(PricingState&);

}  // namespace pricing

namespace pricing::formulas {

void MarkupOnCost(PricingState& s);
void MarkupOnSellingPrice(PricingState& s);
void PresentMarkup(PricingState& s);
void MarkdownPresentMarkup(PricingState& s);  // shown before the markdown is asked for
void Markdown(PricingState& s);
void MarkdownNewSellingPrice(PricingState& s);  // the markdown list's last column

}  // namespace pricing::formulas
