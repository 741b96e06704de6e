#pragma once
// The application: from the title screen through the menu, calculators and help pages to the
// quit screen. Returns only by ending the program (a console::ProgramStop).
#include "console/console.hpp"

namespace pricing {

void Run(console::Console& console);

}  // namespace pricing
