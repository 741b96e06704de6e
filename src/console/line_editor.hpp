#pragma once
// The line editor shared by the prompt inputs: edits one line of up to 255 bytes in place on
// the screen, from the cursor, with the keyboard's editing keys.
#include <cstddef>
#include <functional>

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"

namespace console {

inline constexpr std::size_t kLineLimit = 255;

// Returns the typed line when Enter is pressed, with the screen cursor where it stood then.
// Ctrl+C and Ctrl+Break end the program (BreakProgram).
// `observe`, when given, sees the text and the cursor index before every key is read (the
// fuzz target checks the editor's invariants through it).
using EditObserver = std::function<void(const Text& text, std::size_t cursorIndex)>;
Text EditLine(Screen& screen, Keyboard& keyboard, const EditObserver& observe = {});

}  // namespace console
