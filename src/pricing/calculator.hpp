#pragma once
// The screen cycle all four calculators share, run from a calculator's description.
#include "console/console.hpp"
#include "pricing/calculators.hpp"
#include "pricing/screen_id.hpp"
#include "pricing/state.hpp"

namespace pricing {

// Draws the form, reads the description and inputs, computes and shows the results, offers
// to print the item and asks for another. Returns the calculator's help page, the same
// calculator again or the main menu.
ScreenId CalculatorScreen(console::Console& console, PricingState& state, const CalculatorDescription& calculator);

}  // namespace pricing
