#pragma once
// The printed price lists: a heading per list, one line per printed item.
#include "console/console.hpp"
#include "pricing/calculators.hpp"
#include "pricing/state.hpp"

namespace pricing {

// Asks for the printer to be made ready (over the printed-copy question) and prints the
// list's title, rules and column headings.
void PriceListHeader(console::Console& console, PricingState& state, CalculatorId calculator);

// Prints the calculator's item line for the values in `state`.
void PriceListItem(console::Console& console, PricingState& state, const CalculatorDescription& calculator);

}  // namespace pricing
