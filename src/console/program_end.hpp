#pragma once
// Every way the program ends, in one place. The quit choice calls EndProgram; a run-time error
// RaiseError; a break at a line input BreakProgram; a termination signal, or a screen that can
// no longer be written, reaches whatever reads the keyboard as a key (StopIfEnding). Each of
// them throws ProgramStop, and only RunProgram catches it: it then closes the run, with the
// error report or "*Break*" and the key prompt where they belong, and hands the screen back.
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/text.hpp"

namespace console {

class Console;
class Keyboard;
class Screen;
struct Key;

enum class ErrorCode : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  DivisionByZero = 11,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  DeviceIoError = 57,
  DeviceUnavailable = 68,
};

std::string_view ErrorMessage(ErrorCode code);

// The place in the program where an error arose: the call site of the raising operation.
// (Built on the compilers' own call-site builtins, which g++ and clang share.)
struct SourcePlace {
  const char* file = "";
  unsigned line = 0;
  static constexpr SourcePlace Here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return SourcePlace{file, line};
  }
};

// The place as shown in the report, "SSSS:OOOO": the same from build to build, wherever the
// source tree lies.
std::uint32_t ErrorAddress(const SourcePlace& where);

// Deliberately not derived from std::exception, so no general handler swallows it.
struct ProgramStop {
  enum class Reason : std::uint8_t { End, Error, Break, Signal, ScreenLost };
  Reason reason = Reason::End;
  ErrorCode code = ErrorCode::IllegalFunctionCall;  // for Error
  std::uint32_t address = 0;                        // for Error
  int signal = 0;                                   // for Signal
};

// The normal end: the printer closed, the screen handed back, exit status 0.
[[noreturn]] void EndProgram();
// A run-time error: its report, the key prompt, then the normal end.
[[noreturn]] void RaiseError(ErrorCode code, SourcePlace where = SourcePlace::Here());
// A break at a line input whose cursor, and the console position, already stand at the end
// of the typed text: the waiting keys go, "*Break*" follows the text, then as after an error.
[[noreturn]] void BreakProgram(Screen& screen, Keyboard& keyboard);
// A key that ends the program whatever reads it: a termination signal (the printer's list
// finished, nothing more shown, the signal's own status) or the screen gone (status 1).
// Other keys pass.
void StopIfEnding(const Key& key);

// CR LF, the message, where it arose, CR LF.
Text ErrorReport(ErrorCode code, std::uint32_t address);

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
