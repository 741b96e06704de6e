#pragma once
// How a run ends: RunProgram runs the application and catches the ProgramStop that ends it
// (program_stop.hpp), then closes the run, with the error report or "*Break*" and the key
// prompt where they belong, and hands the screen back.
#include <functional>

#include "console/console.hpp"

namespace console {

struct ProgramOutcome {
  int exitStatus = 0;
  int signal = 0;           // non-zero: a termination signal ended the run; the caller re-raises it
  bool screenLost = false;  // the screen could not be written: the caller says so
};

// Runs the application and, however it ends, the closing sequence: the error report or
// "*Break*" with the key prompt, then the normal end (printer closed, colours 7 on 0,
// row 25 blank, the cursor shown) with the last frame presented.
ProgramOutcome RunProgram(Console& console, const std::function<void(Console&)>& application);

}  // namespace console
