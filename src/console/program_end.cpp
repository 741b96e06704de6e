#include "console/program_end.hpp"

#include <string_view>

#include "console/console.hpp"
#include "console/key.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"

namespace console {

namespace {

constexpr std::string_view kModuleName = "KESTRAVO";
constexpr std::string_view kBreakText = "*Break*";
constexpr std::string_view kKeyPromptText = "Hit any key to return to system";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kScreenLostStatus = 1;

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
  for (std::size_t at = file.rfind(kSourceFolder); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : file.rfind(kSourceFolder, at - 1)) {
    if (at == 0 || file[at - 1] == '/') return file.substr(at + kSourceFolder.size());
  }
  const std::size_t slash = file.rfind('/');
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

// "Hit any key to return to system" on the next row; waits for one fresh key.
void KeyPrompt(Screen& screen, Keyboard& keyboard) {
  screen.ConsoleWrite(kLineEnd);
  screen.ConsoleWrite(kKeyPromptText);
  screen.Present();
  keyboard.DiscardWaiting();
  keyboard.WaitAnyKey();
  screen.ConsoleWrite(kLineEnd);
}

bool AtOnce(const ProgramStop& stop) {
  return stop.reason == ProgramStop::Reason::Signal || stop.reason == ProgramStop::Reason::ScreenLost;
}

// A termination signal or a lost screen: the printer's list is finished, no report is
// written and no key waited for.
ProgramOutcome StopAtOnce(Console& console, const ProgramStop& stop) {
  if (stop.reason == ProgramStop::Reason::Signal) console.printer().Hasten();
  console.printer().Close();
  if (stop.reason == ProgramStop::Reason::ScreenLost) return ProgramOutcome{kScreenLostStatus, 0, true};
  console.screen().Present();
  return ProgramOutcome{128 + stop.signal, stop.signal, false};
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
  return "Unprintable error";
}

std::uint32_t ErrorAddress(const SourcePlace& where) {
  // The segment names the source file, the offset its line.
  std::uint32_t hash = 2166136261u;
  for (const char c : TreePath(where.file)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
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

void RaiseError(ErrorCode code, SourcePlace where) {
  throw ProgramStop{ProgramStop::Reason::Error, code, ErrorAddress(where), 0};
}

void BreakProgram(Screen& screen, Keyboard& keyboard) {
  keyboard.DiscardWaiting();
  screen.ConsoleWrite(kBreakText);
  throw ProgramStop{ProgramStop::Reason::Break};
}

void StopIfEnding(const Key& key) {
  if (key.kind != Key::Kind::Terminate) return;
  if (key.code == 0) throw ProgramStop{ProgramStop::Reason::ScreenLost};
  throw ProgramStop{ProgramStop::Reason::Signal, ErrorCode::IllegalFunctionCall, 0, key.code};
}

ProgramOutcome RunProgram(Console& console, const std::function<void(Console&)>& application) {
  ProgramStop stop{ProgramStop::Reason::End};
  try {
    application(console);
  } catch (const ProgramStop& caught) {
    stop = caught;
  }
  if (AtOnce(stop)) return StopAtOnce(console, stop);

  Screen& screen = console.screen();
  // The closing sequence waits for a key, so a signal can still end it.
  try {
    if (stop.reason == ProgramStop::Reason::Error) screen.ConsoleWrite(ErrorReport(stop.code, stop.address));
    console.printer().Close();
    if (stop.reason != ProgramStop::Reason::End && console.options().keyPromptWanted)
      KeyPrompt(screen, console.keyboard());
  } catch (const ProgramStop& late) {
    if (AtOnce(late)) return StopAtOnce(console, late);
  }
  screen.HandBack();
  return ProgramOutcome{};
}

}  // namespace console
