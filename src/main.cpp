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
#include "platform/descriptors.hpp"
#include "platform/printing/cups_printer.hpp"
#include "platform/printing/first_printer_found.hpp"
#include "platform/printing/kept_list_folder.hpp"
#include "platform/printing/left_lists.hpp"
#include "platform/printing/printing_report.hpp"
#include "platform/session/signals.hpp"
#include "platform/session/standard_streams.hpp"
#include "platform/session/key_reader.hpp"
#include "platform/session/messages.hpp"
#include "platform/session/terminal_session.hpp"
#include "platform/input/terminfo_keys.hpp"
#include "pricing/flow.hpp"

namespace {

constexpr int kCannotRun = 1;
// The descriptors the program opens beside the standard streams before its first frame: the two
// signal descriptors and the terminal's description (terminfo) while it is read.
constexpr int kDescriptorsNeeded = 3;

// How the run ended, for main to act on once the terminal is given back.
struct RunEnd {
  console::ProgramOutcome outcome;
  std::optional<std::string> refusal;  // the program could not start
  int screenError = 0;                 // the screen could not be written: why
};

RunEnd Run(platform::SignalEvents& signals, platform::KeptListFolder& keptLists) {
  platform::TerminalSession session(signals, STDIN_FILENO, STDOUT_FILENO,
                                    platform::ColorModeFor(std::getenv("COLORTERM")),
                                    platform::CursorStyleFor(std::getenv("TERM")));
  const platform::SessionStart begun = session.Begin();
  if (begun.refusal) return RunEnd{console::ProgramOutcome{kCannotRun, 0, false}, begun.refusal, 0};
  if (begun.signal != 0) return RunEnd{console::ProgramOutcome{128 + begun.signal, begun.signal, false}, {}, 0};
  // Read once, for the erase and the keys alike.
  platform::TerminfoEntry terminfo(std::getenv("TERM"));
  session.renderer().SetBackgroundErase(platform::ErasesInPenColors(
      std::getenv("TERM"), std::getenv("TMUX") != nullptr, std::getenv("STY") != nullptr, terminfo));

  platform::KeyReader keys(STDIN_FILENO, session.inputIsTerminal(), signals,
                              platform::DecoderSettings{
                                  .erase = session.EraseByte(),
                                  .lineFeedIsEnter = !session.inputIsTerminal(),
                                  .keyStrings = session.inputIsTerminal()
                                                    ? platform::TerminfoKeyStrings(std::getenv("TERM"), terminfo)
                                                    : std::vector<platform::KeyString>{}},
                              session);
  session.TakeKeyboard();
  keys.Start(session.keyboardIsScreen(), session.asksCursorStyle());

  platform::FirstPrinterFound printer(platform::FirstPrinterFound::DefaultDevicePaths(),
                                [&signals] { return signals.PendingTermination(); }, &keptLists);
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
  // Checked before anything is opened or the terminal touched.
  if (const int free = platform::FreeDescriptors(kDescriptorsNeeded); free < kDescriptorsNeeded) {
    std::fprintf(stderr,
                 "tallycraftwork: too few file descriptors: %d more can be opened, %d are needed (see ulimit -n)\n",
                 free, kDescriptorsNeeded);
    return kCannotRun;
  }
  platform::PrintingReport printing;
  platform::KeptListFolder keptLists(
      platform::KeptListFolder::DefaultPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")), printing);
  platform::SignalEvents signals;
  // Lists that earlier runs left on disk go out beside the program, not before its first frame.
  platform::LeftListSender leftLists(keptLists, {.pendingSignal = [&signals] { return signals.PendingTermination(); }});
  const RunEnd end = Run(signals, keptLists);
  if (end.outcome.signal != 0) {
    leftLists.Abandon(platform::CupsPrinter::kLastChance);
  } else {
    leftLists.Finish();
  }
  if (const std::string line = printing.Line(); !line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  if (end.refusal) std::fputs(end.refusal->c_str(), stderr);
  if (end.outcome.screenLost)
    std::fprintf(stderr, "tallycraftwork: the screen (standard output) cannot be written: %s\n",
                 std::strerror(end.screenError));
  if (end.outcome.signal != 0) platform::SignalEvents::ReRaise(end.outcome.signal);
  return end.outcome.exitStatus;
}
