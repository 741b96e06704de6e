// TALLYCRAFTWORK on a Linux terminal: standard output is the screen, standard input the
// keyboard. Builds the Linux parts, the one console, and runs the application.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "platform/printing/first_printer_found.hpp"
#include "platform/session/signals.hpp"
#include "platform/session/standard_streams.hpp"
#include "platform/session/key_reader.hpp"
#include "platform/session/messages.hpp"
#include "platform/session/terminal_session.hpp"
#include "platform/input/terminfo_keys.hpp"
#include "pricing/flow.hpp"

namespace {

constexpr int kCannotRun = 1;

// How the run ended, for main to act on once the terminal is given back.
struct RunEnd {
  console::ProgramOutcome outcome;
  std::optional<std::string> refusal;  // the program could not start
  int screenError = 0;                 // the screen could not be written: why
};

RunEnd Run(platform::SignalEvents& signals) {
  platform::TerminalSession session(signals, STDIN_FILENO, STDOUT_FILENO,
                                    platform::ColorModeFor(std::getenv("COLORTERM")),
                                    platform::CursorStyleFor(std::getenv("TERM")));
  const platform::SessionStart begun = session.Begin();
  if (begun.refusal) return RunEnd{console::ProgramOutcome{kCannotRun, 0, false}, begun.refusal, 0};
  if (begun.signal != 0) return RunEnd{console::ProgramOutcome{128 + begun.signal, begun.signal, false}, {}, 0};
  session.renderer().SetBackgroundErase(platform::ErasesInPenColors(
      std::getenv("TERM"), std::getenv("TMUX") != nullptr, std::getenv("STY") != nullptr));

  platform::KeyReader keys(STDIN_FILENO, session.inputIsTerminal(), signals,
                              platform::DecoderSettings{
                                  .erase = session.EraseByte(),
                                  .lineFeedIsEnter = !session.inputIsTerminal(),
                                  .keyStrings = session.inputIsTerminal()
                                                    ? platform::TerminfoKeyStrings(std::getenv("TERM"))
                                                    : std::vector<platform::KeyString>{}},
                              {.send = [&session](std::string_view bytes) { session.SendToKeyboard(bytes); },
                               .repaint = [&session] { session.Resized(); },
                               .resume = [&session] { session.Continued(); },
                               .stop = [&session](int signal) { return session.Stop(signal); },
                               .ending = [&session] { session.Ending(); },
                               .screenLost = [&session] { return session.outputError() != 0 || session.showsBytes(); },
                               .keyboardProtocol = [&session] { session.UseKeyboardProtocol(); },
                               .repeatProven = [&session] { session.renderer().SetRepeat(true); },
                               .cursorStyle = [&session](int style) { session.CursorStyleFound(style); },
                               .showsBytes = [&session] { session.ShowsBytes(); }});
  session.TakeKeyboard();
  keys.Start(session.keyboardIsScreen(), session.asksCursorStyle());

  platform::FirstPrinterFound printer(platform::FirstPrinterFound::DefaultDevicePaths(),
                                [&signals] { return signals.PendingTermination(); });
  // The screen starts at the top left: the title's first operation clears it, so where the
  // terminal's cursor stood changes nothing, and the first frame need not wait to know it.
  const console::ConsoleOptions options{.keyPromptWanted = session.inputIsTerminal() && session.outputIsTerminal()};
  console::Console console(session.renderer(), keys, printer, options);
  const console::ProgramOutcome outcome = console::RunProgram(console, pricing::Run);
  session.End();
  if (outcome.screenLost && session.showsBytes() && session.outputError() == 0)
    return RunEnd{console::ProgramOutcome{kCannotRun, 0, false}, platform::Utf8Problem(session.columns()), 0};
  return RunEnd{outcome, {}, outcome.screenLost ? session.outputError() : 0};
}

constexpr const char* kUsage =
    "Usage: tallycraftwork [--help | --version]\n"
    "A retail pricing calculator with printed price lists, for an 80x25 terminal.\n"
    "Without arguments it runs in this terminal; see tallycraftwork(1) for the keys.\n";

// Returns the exit status when the arguments end the program before it starts.
std::optional<int> HandleArguments(int argc, char** argv) {
  if (argc == 1) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    std::printf("tallycraftwork %s\n", TALLY_VERSION);
    return 0;
  }
  // Neither option takes anything after it: after one, the next argument is the wrong one.
  const bool option = argument == "--help" || argument == "--version";
  std::fprintf(stderr, "tallycraftwork: unknown argument '%s'\n%s", option ? argv[2] : argv[1], kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::StandardStreams streams = platform::OpenClosedStandardStreams();
  if (const auto status = HandleArguments(argc, argv)) return *status;
  if (streams.outputWasClosed) {
    std::fputs("tallycraftwork: standard output is closed, so there is no screen to show\n", stderr);
    return kCannotRun;
  }
  platform::SignalEvents signals;
  const RunEnd end = Run(signals);
  if (end.refusal) std::fputs(end.refusal->c_str(), stderr);
  if (end.outcome.screenLost)
    std::fprintf(stderr, "tallycraftwork: the screen (standard output) cannot be written: %s\n",
                 std::strerror(end.screenError));
  if (end.outcome.signal != 0) platform::SignalEvents::ReRaise(end.outcome.signal);
  return end.outcome.exitStatus;
}
