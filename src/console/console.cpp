/*
 * Passes the application's calls on to the screen, the keyboard and the printer channel that the
 * Console owns. Prompted input needs both screen and keyboard, so it goes through free functions
 * given the two. Numbers for the screen become text here, while the printer channel is handed them
 * as they are.
 */
#include "console/console.hpp"

#include "console/line_input.hpp"
#include "console/number_format.hpp"
#include "console/program_stop.hpp"

namespace console {

// The printer's callback holds this, so the object must stay where it was built; the class deletes
// copying.
Console::Console(Display& display, KeySource& keys, PrinterDevice& printer, ConsoleOptions options)
    : options_(options),
      screen_(display),
      keyboard_(keys),
      printer_(printer, [this] { screen_.Present(); }) {}

void Console::ClearScreen() { screen_.ClearScreen(); }
void Console::SetColor(int foreground, int background) { screen_.SetColor(foreground, background); }
void Console::Locate(int row, int column) { screen_.Locate(row, column); }
void Console::PutLine(const Text& text) { screen_.PutLine(text); }
void Console::NewLine() { screen_.NewLine(); }
void Console::HideKeyLine() { screen_.HideKeyLine(); }

void Console::PutNumber(Number value) { screen_.PutText(FormatPlain(value) + " "); }

// Where char is signed, byte 0x9C reads as -100; the cast makes it 156 before PutChar gets it.
void Console::PutPicture(const Text& pattern, Number value) {
  for (const char c : FormatPicture(pattern, value)) screen_.PutChar(static_cast<std::uint8_t>(c));
}

// Without console:: the name would find this member, which hides the free function.
Text Console::PromptInputText(const Text& prompt) { return console::PromptInputText(screen_, keyboard_, prompt); }
Number Console::PromptInputNumber(const Text& prompt) {
  return console::PromptInputNumber(screen_, keyboard_, prompt);
}
Text Console::LineInput(const Text& prompt) { return console::LineInput(screen_, keyboard_, prompt); }
Text Console::PollKey() { return keyboard_.PollKey(); }

// The keyboard comes first: the key line is redrawn from its texts and would otherwise show the
// old one.
void Console::DefineSoftKey(int n, const Text& text) {
  keyboard_.DefineSoftKey(n, text);
  screen_.RedrawKeyLine(keyboard_.softTexts());
}

void Console::PrinterPut(const Text& text) { printer_.Put(text); }
void Console::PrinterPut(Number value) { printer_.Put(value); }
void Console::PrinterPut(const Text& pattern, Number value) { printer_.Put(pattern, value); }
void Console::PrinterTab(int n) { printer_.Tab(n); }
void Console::PrinterEndLine() { printer_.EndLine(); }
void Console::PrinterEndJob() { printer_.EndJob(); }
void Console::PrinterNameJob(std::string_view name) { printer_.NameJob(name); }

// Unqualified, this would call itself without end.
void Console::EndProgram() { console::EndProgram(); }

}  // namespace console
