#pragma once
// The prompt inputs: a prompt, one edited line, and the item read from it, asked again with
// "Redo from start" until the line holds exactly one item of the wanted kind.
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"

namespace console {

Text PromptInputText(Screen& screen, Keyboard& keyboard, const Text& prompt);
Number PromptInputNumber(Screen& screen, Keyboard& keyboard, const Text& prompt);
// The whole line exactly as typed.
Text LineInput(Screen& screen, Keyboard& keyboard, const Text& prompt);

}  // namespace console
