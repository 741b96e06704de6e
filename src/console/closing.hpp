#pragma once
// What the program writes on its way out: the error report, "*Break*" and the key prompt,
// all as console output at the console position.
#include <cstdint>

#include "console/keyboard.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"

namespace console {

// CR LF, the message, where it arose, CR LF.
Text ErrorReport(ErrorCode code, std::uint32_t address);

// A break at a line input whose cursor, and the console position, already stand at the end
// of the typed text: the waiting keys go, "*Break*" follows the text, and the program stops.
[[noreturn]] void BreakProgram(Screen& screen, Keyboard& keyboard);

// "Hit any key to return to system" on the next row; waits for one fresh key.
void KeyPrompt(Screen& screen, Keyboard& keyboard);

}  // namespace console
