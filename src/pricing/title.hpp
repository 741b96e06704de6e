#pragma once
// The first screen: the banner, the credit boxes and an Enter prompt on an underlined bar.
#include "console/console.hpp"
#include "pricing/screen_id.hpp"
#include "pricing/state.hpp"

namespace pricing {

ScreenId TitleScreen(console::Console& console, PricingState& state);

}  // namespace pricing
