#pragma once
// The application: from the title screen through the menu, calculators and help pages to the
// quit screen. Returns only by ending the program (a console::ProgramStop).
#include <functional>

#include "console/console.hpp"
#include "pricing/screen_id.hpp"

namespace pricing {

void Run(console::Console& console);

// The same, telling `observe` each screen about to be shown (from the loop that shows them).
void RunScreens(console::Console& console, const std::function<void(ScreenId)>& observe);

}  // namespace pricing
