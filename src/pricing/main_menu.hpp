#pragma once
// The main menu with its quick-select bar, the printed-copy question that opens each
// calculator, and the quit screen.
#include "console/console.hpp"
#include "pricing/screen_id.hpp"
#include "pricing/state.hpp"

namespace pricing {

ScreenId MainMenu(console::Console& console, PricingState& state);
ScreenId AskPrintedCopy(console::Console& console, PricingState& state, CalculatorId calculator);
[[noreturn]] void QuitScreen(console::Console& console);

}  // namespace pricing
