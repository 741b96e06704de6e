// The program's start: the time from exec to the first complete frame (the title screen shown
// cell for cell, its cursor waiting) and the resident memory (VmRSS) then and at the menu, in an
// 80x25 pseudo-terminal behind a terminal emulator that answers the start-up queries like xterm
// (its long device-attributes answer), like VTE, or not at all. In the same run and the same way:
// a minimal ncurses program drawing the same title screen, and cat of the bytes of the program's
// first frame. Prints medians and minimums over several starts; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "curses/frames_file.hpp"
#include "platform/cp437.hpp"
#include "platform/output/renderer.hpp"
#include "pricing/flow.hpp"
#include "support/doubles.hpp"
#include "support/vterm_screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using console::Frame;
using console::Key;

constexpr int kStarts = 21;

// How the emulator answers the program's queries.
enum class Answers { Xterm, Vte, None };

const char* NameOf(Answers answers) {
  switch (answers) {
    case Answers::Xterm: return "answering like xterm";
    case Answers::Vte: return "answering like VTE";
    case Answers::None: return "not answering";
  }
  return "";
}

// The emulator's own answers, changed as the terminal would give them.
std::string Answer(Answers answers, const std::string& replies) {
  static const std::regex attributes("\x1b\\[\\?[0-9;]*c");
  switch (answers) {
    case Answers::Xterm: return std::regex_replace(replies, attributes, "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
    case Answers::Vte: return std::regex_replace(replies, attributes, "\x1b[?65;1;9c");
    case Answers::None: return {};
  }
  return {};
}

// The title screen and the menu as the program draws them, run in-process.
struct Screens {
  Frame title, menu;
};

class FirstWaits final : public console::KeySource {
 public:
  explicit FirstWaits(const testing_support::RecordingDisplay& display) : display_(display) {}
  Key WaitKey() override {
    waits.push_back(display_.last);
    return waits.size() == 1 ? Key::Char(13) : Key::CtrlBreak();
  }
  std::optional<Key> PollKey() override { return std::nullopt; }
  std::vector<Frame> waits;

 private:
  const testing_support::RecordingDisplay& display_;
};

Screens ProgramScreens() {
  testing_support::RecordingDisplay display;
  FirstWaits keys(display);
  testing_support::RecordingPrinter printer;
  console::Console console(display, keys, printer, console::ConsoleOptions{.keyPromptWanted = false});
  console::RunProgram(console, pricing::Run);
  return {keys.waits.at(0), keys.waits.at(1)};
}

bool Shows(const testing_support::VtermScreen& screen, const Frame& frame) {
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kColumns; ++c) {
      const console::Cell& want = frame.at(r, c);
      const auto got = screen.at(r, c);
      const std::uint8_t character = want.character == 0 || want.character == 255 ? ' ' : want.character;
      if (got.cp437 != character || got.attribute() != want.attribute) return false;
    }
  if (!frame.cursorShown) return true;
  return screen.cursorVisible() && screen.cursorRow() == frame.cursorRow &&
         screen.cursorColumn() == std::min(frame.cursorColumn, console::kColumns);
}

std::size_t ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoul(line.c_str() + 6, nullptr, 10);
  return 0;
}

struct Launch {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  bool toMenu = false;  // Enter at the title, and the memory at the menu too
  bool stays = true;    // it waits at its screen (cat ends at once: no memory to read)
};

struct Start {
  std::optional<double> firstFrameMs;
  std::size_t titleKilobytes = 0, menuKilobytes = 0;
};

// One start in a fresh pty.
Start StartOnce(const Launch& launch, Answers answers, const Screens& screens) {
  Start result;
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = console::kRows;
  size.ws_col = console::kColumns;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
  std::vector<char*> argv, envp;
  std::vector<std::string> argvCopy = launch.argv, envCopy = launch.environment;
  for (std::string& a : argvCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);

  const Clock::time_point started = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(master);
    if (slave > STDERR_FILENO) ::close(slave);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(slave);
  testing_support::VtermScreen screen;
  screen.Feed("\x1b[?25l");  // a cursor seen later was shown by the program
  const Frame* want = &screens.title;
  const Clock::time_point deadline = started + std::chrono::seconds(5);
  std::vector<char> buffer(65536);
  while (Clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const ssize_t n = ::read(master, buffer.data(), buffer.size());
    if (n <= 0) break;
    screen.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    const std::string answer = Answer(answers, screen.TakeReplies());
    if (!answer.empty() && ::write(master, answer.data(), answer.size()) < 0) break;
    if (!Shows(screen, *want)) continue;
    if (want == &screens.title) {
      result.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      result.titleKilobytes = ResidentKilobytes(pid);
      if (!launch.toMenu) break;
      want = &screens.menu;
      if (::write(master, "\r", 1) < 0) break;
    } else {
      result.menuKilobytes = ResidentKilobytes(pid);
      break;
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Measure(const Launch& launch, Answers answers, const Screens& screens) {
  std::vector<double> times, title, menu;
  int failed = 0;
  for (int i = 0; i < kStarts; ++i) {
    const Start s = StartOnce(launch, answers, screens);
    if (!s.firstFrameMs) {
      ++failed;
      continue;
    }
    times.push_back(*s.firstFrameMs);
    title.push_back(static_cast<double>(s.titleKilobytes));
    if (launch.toMenu) menu.push_back(static_cast<double>(s.menuKilobytes));
  }
  std::printf("  %-22s first frame %7.1f ms (least %6.1f)", launch.name.c_str(), Median(times),
              times.empty() ? 0.0 : *std::min_element(times.begin(), times.end()));
  if (launch.stays) std::printf("   VmRSS %6.0f kB at the title", Median(title));
  if (launch.toMenu) std::printf(", %6.0f kB at the menu", Median(menu));
  if (failed > 0) std::printf("   (%d of %d starts showed no complete frame)", failed, kStarts);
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

  std::vector<Launch> launches{{"the program", {TALLY_BINARY}, environment, true}};
  char framesPath[] = "/tmp/tally-title-XXXXXX";
  char bytesPath[] = "/tmp/tally-title-bytes-XXXXXX";
  const int framesFd = ::mkstemp(framesPath);
  const int bytesFd = ::mkstemp(bytesPath);
#ifdef CURSES_SCREENS
  bench_frames::Frame title;
  for (std::size_t i = 0; i < screens.title.cells.size(); ++i)
    title.cells[i] = {static_cast<std::uint32_t>(platform::Cp437Character(screens.title.cells[i].character)),
                      screens.title.cells[i].attribute};
  title.cursorRow = screens.title.cursorRow;
  title.cursorColumn = screens.title.cursorColumn;
  title.cursorShown = screens.title.cursorShown ? 1 : 0;
  if (framesFd >= 0 && bench_frames::Write(framesPath, {title})) {
    std::vector<std::string> cursesEnvironment = environment;
    cursesEnvironment.push_back(std::string("TALLY_FRAMES=") + framesPath);
    cursesEnvironment.push_back("TALLY_WAIT_KEY=1");
    launches.push_back({"ncurses, same screen", {CURSES_SCREENS}, cursesEnvironment, false});
  }
#else
  (void)Unicode;
#endif
  // cat of the bytes of the program's first frame: the least a start can take.
  StringSink sink;
  platform::Renderer renderer(sink, platform::ColorMode::Ansi16);
  renderer.Present(screens.title);
  if (bytesFd >= 0 && ::write(bytesFd, sink.written.data(), sink.written.size()) ==
                          static_cast<ssize_t>(sink.written.size()))
    launches.push_back({"cat of the frame", {"/bin/cat", bytesPath}, environment, false, false});

  std::printf("Start in an 80x25 pty, %d starts each (medians)\n", kStarts);
  for (const Answers answers : {Answers::Xterm, Answers::Vte, Answers::None}) {
    std::printf("%s:\n", NameOf(answers));
    for (const Launch& launch : launches) Measure(launch, answers, screens);
  }
  ::close(framesFd);
  ::close(bytesFd);
  ::unlink(framesPath);
  ::unlink(bytesPath);
  return 0;
}
