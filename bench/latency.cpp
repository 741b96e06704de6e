// Key -> frame, against a plain C ncurses program (bench_reference_c) in the same run: both wait
// at a menu in their own 80x25 pseudo-terminal behind an emulator answering like xterm, and get
// their keys in turn, one program, then the other. For each key the time until the emulator
// shows the whole new screen, and the CPU time the program used for it (its threads' run time
// from /proc, read once the frame is in and the program waits again). Keys: a typed character
// and Backspace at the menu's input (the reference: the same at its input), and a whole screen
// changed (the program: Enter from the menu to its help page and back; the reference: Ctrl+R
// between its menu and its help page). Then the memory of both at the menu: VmRSS and the
// private pages (smaps_rollup), and where the private pages are. Prints medians and 99th
// percentiles; asserts nothing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "pricing/flow.hpp"
#include "pty_child.hpp"
#include "support/doubles.hpp"
#include "support/screen_text.hpp"

namespace {

using bench_pty::Child;
using bench_pty::Clock;
using console::Frame;
using testing_support::VtermScreen;

constexpr int kKeys = 1000;  // of each kind, unless the first argument gives another number

// The program's screens at its waits, run in-process: the title, the menu, "6" typed, the help
// page, the menu again, "1" typed, Backspace.
struct Screens {
  Frame title, menu, six, help, menuAgain, one, back;
};

Screens ProgramScreens() {
  testing_support::RecordingDisplay display;
  testing_support::BurstKeys keys(display);
  for (const char* key : {"\r", "6", "\r", "\r", "1", "\b"}) keys.Burst(key);
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  console::RunProgram(console, pricing::Run);
  const auto& at = keys.seen;
  return {at.at(0), at.at(1), at.at(2), at.at(3), at.at(4), at.at(5), at.at(6)};
}

using Predicate = std::function<bool(const VtermScreen&)>;

Predicate ShowsFrame(const Frame& frame) {
  return [&frame](const VtermScreen& s) { return bench_pty::Shows(s, frame); };
}

// The reference's screens (see curses/reference.c).
// ncurses never shows the cursor it takes for shown already, so only its place is looked at.
bool ReferenceCursorAt(const VtermScreen& s, int row, int column) {
  return s.cursorRow() == row && s.cursorColumn() == column;
}
const Predicate kReferenceMenu = [](const VtermScreen& s) {
  return s.Contains(25, "F6=[HELP]") && s.Contains(13, "QUIT PROGRAM") && s.at(3, 2).cp437 == ' ' &&
         ReferenceCursorAt(s, 3, 2);
};
const Predicate kReferenceTyped = [](const VtermScreen& s) { return s.at(3, 2).cp437 == '1' && ReferenceCursorAt(s, 3, 3); };
const Predicate kReferenceHelp = [](const VtermScreen& s) {
  return s.Contains(2, "MAIN MENU HELP SCREEN") && s.Contains(23, "Press Enter") && ReferenceCursorAt(s, 23, 35);
};

// One key and the screen it leads to; measured or only on the way.
struct Step {
  std::string key;
  Predicate shown;
  int figure = -1;  // 0: a typed character (or Backspace), 1: a whole screen; -1: not measured
};

struct Figures {
  std::vector<double> wall[2], cpu[2];  // µs
  int lost = 0;                        // keys whose screen did not come
};

void Take(Child& child, const Step& step, Figures& figures) {
  const std::uint64_t cpuBefore = bench_pty::CpuNanoseconds(child.pid());
  const Clock::time_point sent = Clock::now();
  if (!child.Send(step.key)) return;
  const auto shown = child.ReadUntil(step.shown, std::chrono::seconds(2));
  if (!shown) {
    if (figures.lost++ == 0) {
      std::printf("after the key %02x, the screen did not come; it showed (the cursor at %d,%d):\n",
                  static_cast<unsigned char>(step.key.front()), child.screen().cursorRow(), child.screen().cursorColumn());
      for (int row = 1; row <= console::kRows; ++row) std::printf("  |%s|\n", child.screen().Text(row).c_str());
    }
    return;
  }
  // The program is waiting again once its CPU time stops growing.
  std::uint64_t cpuAfter = bench_pty::CpuNanoseconds(child.pid());
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::uint64_t now = bench_pty::CpuNanoseconds(child.pid());
    if (now == cpuAfter) break;
    cpuAfter = now;
  }
  if (step.figure < 0) return;
  figures.wall[step.figure].push_back(std::chrono::duration<double, std::micro>(*shown - sent).count());
  figures.cpu[step.figure].push_back(static_cast<double>(cpuAfter - cpuBefore) / 1000.0);
}

void PrintRow(const char* what, const std::vector<double>& program, const std::vector<double>& reference) {
  const double p = bench_pty::Percentile(program, 0.5), r = bench_pty::Percentile(reference, 0.5);
  std::printf("  %-44s %8.1f (p99 %8.1f)  %8.1f (p99 %8.1f)  %6.2f\n", what, p, bench_pty::Percentile(program, 0.99), r,
              bench_pty::Percentile(reference, 0.99), r > 0 ? p / r : 0.0);
}

void PrintMemory(const char* name, pid_t pid) {
  const bench_pty::Memory m = bench_pty::MemoryOf(pid);
  std::printf("  %-22s VmRSS %5zu kB, private %5zu kB (clean %5zu, dirty %5zu); private by mapping:", name, m.rss,
              m.Private(), m.privateClean, m.privateDirty);
  int shown = 0;
  for (const auto& [mapping, kb] : bench_pty::PrivateByMapping(pid)) {
    if (kb == 0 || shown++ == 6) break;
    std::printf(" %s %zu", mapping.c_str(), kb);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
#ifndef CURSES_REFERENCE
  (void)argc;
  (void)argv;
  std::printf("the C ncurses reference was not built (libncurses-dev missing)\n");
  return 0;
#else
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : kKeys;
  const Screens screens = ProgramScreens();
  const std::vector<std::string> environment{"TERM=xterm-256color", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  Child program({"the program", {TALLY_BINARY}, environment}, bench_pty::Answers::Xterm);
  Child reference({"C ncurses", {CURSES_REFERENCE}, environment}, bench_pty::Answers::Xterm);
  if (!program.ReadUntil(ShowsFrame(screens.title)) || !program.Send("\r") || !program.ReadUntil(ShowsFrame(screens.menu))) {
    std::printf("the program did not reach its menu\n");
    return 1;
  }
  if (!reference.ReadUntil(kReferenceMenu)) {
    std::printf("the C ncurses reference did not show its menu; it showed (the cursor at %d,%d):\n",
                reference.screen().cursorRow(), reference.screen().cursorColumn());
    for (int row = 1; row <= console::kRows; ++row) std::printf("  |%s|\n", reference.screen().Text(row).c_str());
    return 1;
  }
  program.Drain(std::chrono::milliseconds(300));  // the start-up answers, the keyboard protocol
  reference.Drain(std::chrono::milliseconds(300));

  // The program's Backspace is the terminal's erase character, DEL as the pty has it.
  const std::vector<Step> programSteps{{"1", ShowsFrame(screens.one), 0},       {"\x7f", ShowsFrame(screens.back), 0},
                                       {"6", ShowsFrame(screens.six), -1},      {"\r", ShowsFrame(screens.help), 1},
                                       {"\r", ShowsFrame(screens.menuAgain), 1}};
  const std::vector<Step> referenceSteps{{"1", kReferenceTyped, 0}, {"\x7f", kReferenceMenu, 0},
                                         {"\x12", kReferenceHelp, 1}, {"\x12", kReferenceMenu, 1}};
  Figures programFigures, referenceFigures;
  // In turn: a round of the program's steps, then of the reference's; twice as many typed
  // characters as screens in each round, so as many rounds as screens wanted.
  for (int round = 0; round < keys / 2; ++round) {
    for (const Step& step : programSteps) Take(program, step, programFigures);
    for (const Step& step : referenceSteps) Take(reference, step, referenceFigures);
  }

  std::printf("Key -> frame in an 80x25 pty answering like xterm, %d keys of each kind, the program and a C\n"
              "ncurses program in turn (µs: median, 99th percentile; ratio of medians)\n",
              keys);
  std::printf("  %-44s %24s  %24s  %6s\n", "", "the program", "C ncurses", "ratio");
  PrintRow("CPU, a typed character (or Backspace)", programFigures.cpu[0], referenceFigures.cpu[0]);
  PrintRow("CPU, a whole screen (menu <-> help page)", programFigures.cpu[1], referenceFigures.cpu[1]);
  PrintRow("key -> frame shown, a typed character", programFigures.wall[0], referenceFigures.wall[0]);
  PrintRow("key -> frame shown, a whole screen", programFigures.wall[1], referenceFigures.wall[1]);
  if (programFigures.lost + referenceFigures.lost > 0)
    std::printf("  screens that did not come: the program %d, C ncurses %d\n", programFigures.lost,
                referenceFigures.lost);
  std::printf("Memory at the menu\n");
  PrintMemory("the program", program.pid());
  PrintMemory("C ncurses", reference.pid());
  return 0;
#endif
}
