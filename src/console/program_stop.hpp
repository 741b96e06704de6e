#pragma once
// Why the program stops, and the one exception every way out throws. The quit choice calls
// EndProgram; a run-time error RaiseError; a break at a line input BreakProgram (line_editor);
// a termination signal, or a screen that can no longer be written, reaches whatever reads the
// keyboard as a key (StopIfEnding). Each of them throws ProgramStop, and only RunProgram
// (program_end) catches it.
#include <cstdint>
#include <string_view>

#include "console/key.hpp"
#include "console/text.hpp"

namespace console {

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

  static constexpr ProgramStop ForError(ErrorCode code, std::uint32_t address) {
    return {Reason::Error, code, address, 0};
  }
  static constexpr ProgramStop ForSignal(int signal) { return {Reason::Signal, ErrorCode::IllegalFunctionCall, 0, signal}; }
};

// The normal end: the printer closed, the screen handed back, exit status 0.
[[noreturn]] void EndProgram();
// A run-time error: its report, the key prompt, then the normal end.
[[noreturn]] void RaiseError(ErrorCode code, SourcePlace where = SourcePlace::Here());
// A key that ends the program whatever reads it: a termination signal (the printer's list
// finished, nothing more shown, the signal's own status) or the screen gone (status 1).
// Other keys pass.
void StopIfEnding(const Key& key);

// CR LF, the message, where it arose, CR LF.
Text ErrorReport(ErrorCode code, std::uint32_t address);

}  // namespace console
