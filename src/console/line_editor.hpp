#pragma once
// The line editor shared by the prompt inputs: edits one line of up to 255 bytes in place on
// the screen, from the cursor, with the keyboard's editing keys.
#include <cstddef>

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"

namespace console {

inline constexpr std::size_t kLineLimit = 255;

// Returns the typed line when Enter is pressed, with the screen cursor where it stood then.
// Ctrl+C and Ctrl+Break end the program (BreakProgram).
Text EditLine(Screen& screen, Keyboard& keyboard);

// A break at a line input whose cursor, and the console position, already stand at the end
// of the typed text: the waiting keys go, "*Break*" follows the text, then the program ends
// as after an error (ProgramStop).
[[noreturn]] void BreakProgram(Screen& screen, Keyboard& keyboard);

}  // namespace console
