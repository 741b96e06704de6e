#pragma once
// How the program ends. RaiseError, BreakProgram and EndProgram throw ProgramStop; only the
// run loop (RunProgram in console.hpp) catches it and then runs the closing sequence.
#include <cstdint>
#include <string_view>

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

// The place as shown in the report, "SSSS:OOOO".
std::uint32_t ErrorAddress(const SourcePlace& where);

// Deliberately not derived from std::exception, so no general handler swallows it.
struct ProgramStop {
  enum class Reason : std::uint8_t { End, Error, Break, Signal };
  Reason reason = Reason::End;
  ErrorCode code = ErrorCode::IllegalFunctionCall;  // for Error
  std::uint32_t address = 0;                        // for Error
  int signal = 0;                                   // for Signal
};

[[noreturn]] void RaiseError(ErrorCode code, SourcePlace where = SourcePlace::Here());

}  // namespace console
