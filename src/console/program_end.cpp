#include "console/program_end.hpp"

#include <string_view>

#include "console/keyboard.hpp"
#include "console/program_stop.hpp"
#include "console/screen.hpp"

namespace console {

namespace {

constexpr std::string_view kKeyPromptText = "Hit any key to return to system";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kScreenLostStatus = 1;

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
