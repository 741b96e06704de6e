/*
 * Turns the ways a run can end into thrown ProgramStop values and composes the text shown for an
 * error. RaiseError packs the raising place into a 32-bit address with ErrorAddress and throws it
 * with the code; ErrorReport later splits that address into two hex groups. Nothing here keeps
 * state between calls.
 */
#include "console/program_stop.hpp"

#include <string_view>

namespace console {

namespace {

constexpr std::string_view kModuleName = "KESTRAVO";
constexpr std::string_view kLineEnd = "\r\n";

Text HexGroup(std::uint32_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  Text group(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) group[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return group;
}

// The source file's path from the source tree's src/ folder on (its base name when it has
// none), so that where the tree was built does not change the address.
std::string_view TreePath(std::string_view file) {
  constexpr std::string_view kSourceFolder = "src/";
  // The match must begin a path component: "/a/src/console/key.cpp" gives "console/key.cpp", but
  // "/a/mysrc/key.cpp" has none and falls through to its base name, "key.cpp".
  for (std::size_t at = file.rfind(kSourceFolder); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : file.rfind(kSourceFolder, at - 1)) {
    if (at == 0 || file[at - 1] == '/') return file.substr(at + kSourceFolder.size());
  }
  const std::size_t slash = file.rfind('/');
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

}  // namespace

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
  // Reached by a value cast from outside the enumerators.
  return "Unprintable error";
}

std::uint32_t ErrorAddress(const SourcePlace& where) {
  // The segment names the source file, the offset its line.
  std::uint32_t hash = 2166136261u;
  for (const char c : TreePath(where.file)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Folds the upper half into the lower, so the whole hash affects the 16 bits kept; two files can
  // still share a segment.
  const std::uint32_t segment = (hash ^ (hash >> 16)) & 0xFFFFu;
  return (segment << 16) | (where.line & 0xFFFFu);
}

Text ErrorReport(ErrorCode code, std::uint32_t address) {
  Text report(kLineEnd);
  report += ErrorMessage(code);
  report += " in module ";
  report += kModuleName;
  report += " at address ";
  report += HexGroup(address >> 16) + ":" + HexGroup(address & 0xFFFF);
  report += kLineEnd;
  return report;
}

void EndProgram() { throw ProgramStop{ProgramStop::Reason::End}; }

void RaiseError(ErrorCode code, SourcePlace where) { throw ProgramStop::ForError(code, ErrorAddress(where)); }

void StopIfEnding(const Key& key) {
  if (key.kind != Key::Kind::Terminate) return;
  // Signal numbers start at 1, which leaves 0 free for the lost screen. It must be tested first:
  // thrown as a signal it would end with status 128.
  if (key.code == 0) throw ProgramStop{ProgramStop::Reason::ScreenLost};
  throw ProgramStop::ForSignal(key.code);
}

}  // namespace console
