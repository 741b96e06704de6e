#pragma once
// A help page on the screen: drawn in bright white on blue, then an Enter wait.
#include "console/console.hpp"
#include "pricing/help_pages.hpp"
#include "pricing/state.hpp"

namespace pricing {

// Draws the page and waits for Enter with nothing typed ahead behind it.
void HelpScreen(console::Console& console, PricingState& state, const HelpPage& page);

}  // namespace pricing
