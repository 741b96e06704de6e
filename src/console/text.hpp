#pragma once
// The two value types everything in the program is written in.
#include <string>

namespace console {

// A byte string in code page 437, exactly as shown on the screen and sent to the printer.
using Text = std::string;

// Every amount and percentage is a single-precision value.
using Number = float;

}  // namespace console
