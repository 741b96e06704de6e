/*
 * Runs a prompt as a loop of printing, editing one line and parsing it, until the reader reports
 * Ok. The text and number inputs share that loop and differ only in the reader passed in; the
 * whole-line input skips parsing.
 */
#include "console/line_input.hpp"

#include <string_view>

#include "console/item_reader.hpp"
#include "console/line_editor.hpp"

namespace console {

namespace {

constexpr std::string_view kRedoFromStart = "Redo from start";
constexpr std::string_view kOverflow = "Overflow";
constexpr std::string_view kTypeMismatch = "Type mismatch";

void PutBytes(Screen& screen, std::string_view bytes) {
  // Where char is signed, byte 0xE9 is -23; the cast makes it 233.
  for (const char c : bytes) screen.PutChar(static_cast<std::uint8_t>(c));
}

// Prompt, edit, line end from where Enter left the cursor.
Text ReadLine(Screen& screen, Keyboard& keyboard, const Text& prompt) {
  PutBytes(screen, prompt);
  Text line = EditLine(screen, keyboard);
  screen.NewLine();
  return line;
}

template <typename Reader>
auto PromptInput(Screen& screen, Keyboard& keyboard, const Text& prompt, Reader read) {
  for (;;) {
    // The typed Text lives until this statement ends, so the reader's string_view must not be kept
    // longer.
    const auto item = read(ReadLine(screen, keyboard, prompt));
    if (item.status == ItemStatus::Ok) return item.value;
    // For a number, 1E39 gives Overflow and 40000% Type mismatch; the redo message follows either.
    if (item.status == ItemStatus::Overflow || item.status == ItemStatus::TypeMismatch) {
      screen.NewLine();
      PutBytes(screen, item.status == ItemStatus::Overflow ? kOverflow : kTypeMismatch);
    }
    screen.NewLine();
    PutBytes(screen, kRedoFromStart);
    screen.NewLine();
  }
}

}  // namespace

Text PromptInputText(Screen& screen, Keyboard& keyboard, const Text& prompt) {
  return PromptInput(screen, keyboard, prompt, [](std::string_view line) { return ReadTextItem(line); });
}

Number PromptInputNumber(Screen& screen, Keyboard& keyboard, const Text& prompt) {
  return PromptInput(screen, keyboard, prompt, [](std::string_view line) { return ReadNumberItem(line); });
}

// With no item to read, even an empty line is accepted at once.
Text LineInput(Screen& screen, Keyboard& keyboard, const Text& prompt) { return ReadLine(screen, keyboard, prompt); }

}  // namespace console
