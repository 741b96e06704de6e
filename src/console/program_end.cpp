#include "console/program_end.hpp"

#include <cstdint>

namespace console {

std::string_view ErrorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::IllegalFunctionCall: return "Illegal function call";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::DivisionByZero: return "Division by zero";
    case ErrorCode::DeviceTimeout: return "Device timeout";
    case ErrorCode::DeviceFault: return "Device fault";
    case ErrorCode::OutOfPaper: return "Out of paper";
    case ErrorCode::DeviceIoError: return "Device I/O error";
    case ErrorCode::DeviceUnavailable: return "Device unavailable";
  }
  return "Unprintable error";
}

std::uint32_t ErrorAddress(const SourcePlace& where) {
  // The segment names the source file, the offset its line: stable from build to build.
  std::uint32_t hash = 2166136261u;
  for (const char* p = where.file; *p != '\0'; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  const std::uint32_t segment = (hash ^ (hash >> 16)) & 0xFFFFu;
  return (segment << 16) | (where.line & 0xFFFFu);
}

void RaiseError(ErrorCode code, SourcePlace where) {
  throw ProgramStop{ProgramStop::Reason::Error, code, ErrorAddress(where), 0};
}

}  // namespace console
