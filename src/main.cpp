// TALLYCRAFTWORK on a Linux terminal: standard output is the screen, standard input the
// keyboard. Builds the Linux parts, the one console, and runs the application.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "console/console.hpp"
#include "platform/lpt1_printer.hpp"
#include "platform/renderer.hpp"
#include "platform/signals.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_keys.hpp"
#include "platform/terminfo_keys.hpp"
#include "pricing/flow.hpp"

namespace {

void ArmCrashRestore(const platform::RawMode& raw, bool protocolOn) {
  std::string bytes{platform::Renderer::CrashRestoreBytes(platform::CursorStyleFor(std::getenv("TERM")))};
  if (protocolOn) bytes += "\x1b[<u";
  platform::ArmCrashRestore(platform::CrashRestore{
      .outputFd = STDOUT_FILENO,
      .terminalFd = raw.active() ? raw.fd() : -1,
      .saved = raw.saved().value_or(termios{}),
      .restoreBytes = bytes,
  });
}

console::ProgramOutcome Run(platform::SignalEvents& signals, bool inputIsTerminal, bool outputIsTerminal) {
  // The terminal to put in raw mode: the keyboard's, else the screen's (no echo, no output
  // processing); none when neither stream is a terminal.
  platform::RawMode raw(inputIsTerminal ? STDIN_FILENO : outputIsTerminal ? STDOUT_FILENO : -1);
  // Standard output that is no terminal gets the same bytes as an 80x25 terminal would.
  platform::FdSink sink(STDOUT_FILENO);
  platform::Renderer renderer(sink, platform::ColorModeFor(std::getenv("COLORTERM")), platform::CursorStyleFor(std::getenv("TERM")));
  const auto takeSize = [&renderer] {
    if (const auto size = platform::SizeOf(STDOUT_FILENO)) renderer.SetTerminalSize(size->rows, size->columns);
  };
  takeSize();
  platform::TerminalKeys keys(STDIN_FILENO, inputIsTerminal, signals,
                              platform::DecoderSettings{.erase = raw.EraseByte(),
                                                        .lineFeedIsEnter = !inputIsTerminal,
                                                        .keyStrings = inputIsTerminal
                                                                          ? platform::TerminfoKeyStrings(std::getenv("TERM"))
                                                                          : std::vector<platform::KeyString>{}},
                              {.repaint =
                                   [&renderer, &takeSize] {
                                     takeSize();
                                     renderer.Repaint();
                                   },
                               .resume =
                                   [&raw, &renderer] {
                                     raw.Reenter();
                                     renderer.Repaint();
                                   }});
  ArmCrashRestore(raw, false);
  const auto start = keys.Start();
  ArmCrashRestore(raw, keys.keyboardProtocolOn());

  renderer.SetRepeat(start.repeatProven);

  platform::Lpt1Printer printer(platform::Lpt1Printer::DefaultDevicePaths(),
                                [&signals] { return signals.PendingTermination(); });
  console::ConsoleOptions options{.keyPromptWanted = inputIsTerminal && outputIsTerminal};
  if (start.cursor) {
    options.startRow = std::clamp(start.cursor->row, 1, console::kRows);
    options.startColumn = std::clamp(start.cursor->column, 1, console::kColumns);
  }
  console::Console console(renderer, keys, printer, options);
  const console::ProgramOutcome outcome = console::RunProgram(console, pricing::Run);

  keys.End();
  renderer.Restore();
  raw.Restore();
  platform::DisarmCrashRestore();
  return outcome;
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
  std::fprintf(stderr, "tallycraftwork: unknown argument '%s'\n%s", argv[1], kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = HandleArguments(argc, argv)) return *status;
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) != 0;
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) != 0;
  if (const auto size = platform::SizeOf(STDOUT_FILENO)) {
    if (const auto problem = platform::SizeProblem(*size)) {
      std::fprintf(stderr, "%s\n", problem->c_str());
      return 1;
    }
  }
  platform::SignalEvents signals;
  const console::ProgramOutcome outcome = Run(signals, inputIsTerminal, outputIsTerminal);
  if (outcome.signal != 0) platform::SignalEvents::ReRaise(outcome.signal);
  return outcome.exitStatus;
}
