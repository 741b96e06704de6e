/*
 * Builds the text of an error report and handles two ways of closing on the screen: a break, which
 * unwinds by throwing ProgramStop, and a prompt that holds until a key comes.
 */
#include "console/closing.hpp"


namespace console {

namespace {

constexpr std::string_view kModuleName = "KESTRAVO";
constexpr std::string_view kBreakText = "*Break*";
constexpr std::string_view kKeyPromptText = "Hit any key to return to system";
constexpr std::string_view kLineEnd = "\r\n";

Text HexGroup(std::uint32_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  Text group(4, '0');
  // Fills from the right, lowest four bits first, so leading zeros stay: 0x2F gives "002F". Bits
  // above the low 16 are dropped.
  for (int i = 3; i >= 0; --i, value >>= 4) group[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return group;
}

}  // namespace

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

void BreakProgram(Screen& screen, Keyboard& keyboard) {
  keyboard.DiscardWaiting();
  screen.ConsoleWrite(kBreakText);
  throw ProgramStop{ProgramStop::Reason::Break};
}

void KeyPrompt(Screen& screen, Keyboard& keyboard) {
  screen.ConsoleWrite(kLineEnd);
  screen.ConsoleWrite(kKeyPromptText);
  screen.Present();
  // Discarding after the prompt is presented keeps earlier keystrokes from answering it.
  keyboard.DiscardWaiting();
  keyboard.WaitAnyKey();
  screen.ConsoleWrite(kLineEnd);
}

}  // namespace console
