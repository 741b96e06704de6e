#pragma once
// The one Console of a run: the screen, the keyboard with its soft keys and line editor, the
// printer channel and the program's end (program_stop.hpp; RunProgram in program_end.hpp runs
// the application over it). The application is written against this class alone; the display,
// keys and printer behind it are the Linux ones or test doubles.
#include <string_view>

#include "console/display.hpp"
#include "console/key_source.hpp"
#include "console/keyboard.hpp"
#include "console/printer.hpp"
#include "console/printer_device.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"

namespace console {

struct ConsoleOptions {
  // The key prompt after an error report or a break is waited for only when both standard
  // streams are the terminal.
  bool keyPromptWanted = true;
};

class Console {
 public:
  Console(Display& display, KeySource& keys, PrinterDevice& printer, ConsoleOptions options = {});
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen.
  void ClearScreen();
  void SetColor(int foreground, int background);
  void Locate(int row, int column);
  void PutLine(const Text& text);
  void NewLine();
  void HideKeyLine();
  void PutNumber(Number value);                        // plain form and one blank, as one text
  void PutPicture(const Text& pattern, Number value);  // picture form, byte by byte

  // Keyboard.
  Text PromptInputText(const Text& prompt);
  Number PromptInputNumber(const Text& prompt);
  Text LineInput(const Text& prompt);
  Text PollKey();
  void DefineSoftKey(int n, const Text& text);

  // Printer.
  void PrinterPut(const Text& text);
  void PrinterPut(Number value);
  void PrinterPut(const Text& pattern, Number value);
  void PrinterTab(int n);
  void PrinterEndLine();
  void PrinterEndJob();                       // a spooled printer prints what it has so far
  void PrinterNameJob(std::string_view name);  // the name of the jobs that follow

  [[noreturn]] void EndProgram();

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  PrinterChannel& printer() { return printer_; }
  const ConsoleOptions& options() const { return options_; }

 private:
  ConsoleOptions options_;
  Screen screen_;
  Keyboard keyboard_;
  PrinterChannel printer_;
};

}  // namespace console
