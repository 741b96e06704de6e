#pragma once
// How the program ends. RaiseError, BreakProgram and EndProgram throw ProgramStop; only the
// run loop (RunProgram in console.hpp) catches it and then runs the closing sequence.
#include <cstdint>
#include <source_location>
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

// The place an error arose, shown in the report as "SSSS:OOOO".
std::uint32_t ErrorAddress(const std::source_location& where);

// Deliberately not derived from std::exception, so no general handler swallows it.
struct ProgramStop {
  enum class Reason : std::uint8_t { End, Error, Break, Signal };
  Reason reason = Reason::End;
  ErrorCode code = ErrorCode::IllegalFunctionCall;  // for Error
  std::uint32_t address = 0;                        // for Error
  int signal = 0;                                   // for Signal
};

[[noreturn]] void RaiseError(ErrorCode code, std::source_location where = std::source_location::current());

}  // namespace console
