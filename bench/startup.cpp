// The program's start, against a plain C ncurses program (bench_reference_c) and cat of the bytes
// of the program's first frame (the least a start can take), in the same run and in turn: one
// start of each, again and again. For each, the time from exec to the first complete frame (the
// program: its title screen cell for cell, its cursor waiting; the reference: its menu) in a
// fresh 80x25 pseudo-terminal behind an emulator that answers the start-up queries like xterm, or
// not at all; and the memory then and (the program) at its menu: VmRSS and the private pages
// (Private_Clean + Private_Dirty of smaps_rollup; a library's clean pages count as private only
// while no other process maps them, so the dirty ones are shown apart). Prints medians and
// minimums; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "platform/output/renderer.hpp"
#include "pricing/flow.hpp"
#include "pty_child.hpp"
#include "support/doubles.hpp"
#include "support/screen_text.hpp"

namespace {

using bench_pty::Answers;
using bench_pty::Child;
using bench_pty::Clock;
using console::Frame;
using testing_support::VtermScreen;

constexpr int kStarts = 41;

// The title screen and the menu as the program draws them, run in-process.
struct Screens {
  Frame title, menu;
};

Screens ProgramScreens() {
  testing_support::RecordingDisplay display;
  testing_support::BurstKeys keys(display);
  keys.Burst("\r");
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  console::RunProgram(console, pricing::Run);
  return {keys.seen.at(0), keys.seen.at(1)};
}

struct Contender {
  bench_pty::Launch launch;
  std::function<bool(const VtermScreen&)> firstFrame;
  std::function<bool(const VtermScreen&)> menu;  // none: the memory at the first frame only
  bool stays = true;                             // cat ends at once: no memory to read
  std::vector<double> times;
  std::vector<bench_pty::Memory> atFirst, atMenu;
  int failed = 0;
};

void StartOnce(Contender& c, Answers answers) {
  Child child(c.launch, answers);
  const auto shown = child.ReadUntil(c.firstFrame);
  if (!shown) {
    ++c.failed;
    return;
  }
  c.times.push_back(std::chrono::duration<double, std::milli>(*shown - child.started()).count());
  if (!c.stays) return;
  c.atFirst.push_back(bench_pty::MemoryOf(child.pid()));
  if (!c.menu) return;
  if (child.Send("\r") && child.ReadUntil(c.menu)) {
    child.Drain(std::chrono::milliseconds(50));
    c.atMenu.push_back(bench_pty::MemoryOf(child.pid()));
  }
}

double Median(std::vector<double> values) { return bench_pty::Percentile(std::move(values), 0.5); }

template <typename Field>
double MedianOf(const std::vector<bench_pty::Memory>& memory, Field field) {
  std::vector<double> values;
  for (const bench_pty::Memory& m : memory) values.push_back(static_cast<double>(field(m)));
  return Median(values);
}

void Print(const Contender& c) {
  std::printf("  %-20s first frame %6.2f ms (least %5.2f)", c.launch.name.c_str(), Median(c.times),
              c.times.empty() ? 0.0 : *std::min_element(c.times.begin(), c.times.end()));
  const auto memory = [](const char* where, const std::vector<bench_pty::Memory>& m) {
    std::printf("   %s VmRSS %5.0f kB, private %4.0f kB (dirty %4.0f)", where,
                MedianOf(m, [](const auto& x) { return x.rss; }), MedianOf(m, [](const auto& x) { return x.Private(); }),
                MedianOf(m, [](const auto& x) { return x.privateDirty; }));
  };
  if (c.stays) memory("at the first frame", c.atFirst);
  if (c.menu) memory("| at the menu", c.atMenu);
  if (c.failed > 0) std::printf("   (%d starts showed no complete frame)", c.failed);
  std::printf("\n");
}

class StringSink final : public platform::OutputSink {
 public:
  void Write(std::string_view bytes) override { written += bytes; }
  std::string written;
};

}  // namespace

int main() {
  const Screens screens = ProgramScreens();
  const std::vector<std::string> environment{"TERM=xterm-256color", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  const auto shows = [](const Frame& frame) {
    return [&frame](const VtermScreen& s) { return bench_pty::Shows(s, frame); };
  };
  std::vector<Contender> contenders;
  contenders.push_back({{"the program", {TALLY_BINARY}, environment}, shows(screens.title), shows(screens.menu), true, {}, {}, {}, 0});
#ifdef CURSES_REFERENCE
  contenders.push_back({{"C ncurses", {CURSES_REFERENCE}, environment},
                        [](const VtermScreen& s) {
                          return s.Contains(25, "F6=[HELP]") && s.Contains(13, "QUIT PROGRAM") &&
                                 s.cursorRow() == 3 && s.cursorColumn() == 2;
                        },
                        nullptr, true, {}, {}, {}, 0});
#endif
  // cat of the bytes of the program's first frame.
  char bytesPath[] = "/tmp/tally-title-bytes-XXXXXX";
  const int bytesFd = ::mkstemp(bytesPath);
  StringSink sink;
  platform::Renderer renderer(sink, platform::ColorMode::Ansi16);
  renderer.Present(screens.title);
  if (bytesFd >= 0 &&
      ::write(bytesFd, sink.written.data(), sink.written.size()) == static_cast<ssize_t>(sink.written.size()))
    contenders.push_back(
        {{"cat of the frame", {"/bin/cat", bytesPath}, environment}, shows(screens.title), nullptr, false, {}, {}, {}, 0});

  std::printf("Start in an 80x25 pty, %d starts each, in turn (medians)\n", kStarts);
  for (const Answers answers : {Answers::Xterm, Answers::None}) {
    std::printf("%s:\n", bench_pty::NameOf(answers));
    std::vector<Contender> round = contenders;
    for (int i = 0; i < kStarts; ++i)
      for (Contender& c : round) StartOnce(c, answers);
    for (const Contender& c : round) Print(c);
  }
  ::close(bytesFd);
  ::unlink(bytesPath);
  return 0;
}
