#pragma once
// A program started in a fresh 80x25 pseudo-terminal behind a terminal emulator that answers its
// queries like xterm (its long device-attributes answer) or not at all, for the benchmarks that
// time a start or a key and read a process's memory. Header-only: each benchmark is one file.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/frame.hpp"
#include "support/vterm_screen.hpp"

namespace bench_pty {

using Clock = std::chrono::steady_clock;

enum class Answers { Xterm, None };

inline const char* NameOf(Answers answers) { return answers == Answers::Xterm ? "answering like xterm" : "not answering"; }

struct Launch {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
};

// The process's memory: resident (VmRSS) and its private pages (smaps_rollup), in kB.
struct Memory {
  std::size_t rss = 0, privateClean = 0, privateDirty = 0;
  std::size_t Private() const { return privateClean + privateDirty; }
};

inline std::size_t FieldOf(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("\n" + name + ":");
  return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + name.size() + 2, nullptr, 10);
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string lines = "\n";  // each field then follows a newline, the first too
  lines += text.str();
  return lines;
}

inline Memory MemoryOf(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid) + "/";
  const std::string rollup = FileText(base + "smaps_rollup");
  return {FieldOf(FileText(base + "status"), "VmRSS"), FieldOf(rollup, "Private_Clean"),
          FieldOf(rollup, "Private_Dirty")};
}

// The private pages of each file mapped (and of the anonymous memory), in kB, largest first.
inline std::vector<std::pair<std::string, std::size_t>> PrivateByMapping(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, std::size_t> sizes;
  std::string line, name;
  const std::regex header("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$");
  while (std::getline(smaps, line)) {
    std::smatch m;
    if (std::regex_match(line, m, header)) {
      name = m[1].str().empty() ? "[anonymous]" : std::filesystem::path(m[1].str()).filename().string();
    } else if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
      sizes[name] += std::strtoul(line.c_str() + 14, nullptr, 10);
    }
  }
  std::vector<std::pair<std::string, std::size_t>> out(sizes.begin(), sizes.end());
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

// The CPU time the process has had, every thread of it, in nanoseconds.
inline std::uint64_t CpuNanoseconds(pid_t pid) {
  std::uint64_t total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    std::uint64_t ns = 0;
    if (in >> ns) total += ns;
  }
  return total;
}

class Child {
 public:
  Child(const Launch& launch, Answers answers) : answers_(answers) {
    screen_.Feed("\x1b[?25l");  // a cursor seen later was shown by the program
    int slave = -1;
    winsize size{};
    size.ws_row = console::kRows;
    size.ws_col = console::kColumns;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    std::vector<std::string> argvCopy = launch.argv, envCopy = launch.environment;
    std::vector<char*> argv, envp;
    for (std::string& a : argvCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    started_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::close(master_);
      if (slave > STDERR_FILENO) ::close(slave);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(slave);
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  const testing_support::VtermScreen& screen() const { return screen_; }

  // Reads the output into the emulator, answering as the terminal would, until `done` holds of
  // the screen; the time then, none when it did not within `limit`.
  std::optional<Clock::time_point> ReadUntil(const std::function<bool(const testing_support::VtermScreen&)>& done,
                                             std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::vector<char> buffer(65536);
    while (Clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::read(master_, buffer.data(), buffer.size());
      if (n <= 0) return std::nullopt;
      screen_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      const std::string answer = Answer(screen_.TakeReplies());
      if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) return std::nullopt;
      if (done(screen_)) return Clock::now();
    }
    return std::nullopt;
  }
  // Whatever more arrives within `quiet`, taken in.
  void Drain(std::chrono::milliseconds quiet) {
    ReadUntil([](const testing_support::VtermScreen&) { return false; }, quiet);
  }
  bool Send(std::string_view bytes) { return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()); }

 private:
  std::string Answer(const std::string& replies) const {
    if (answers_ == Answers::None) return {};
    static const std::regex attributes("\x1b\\[\\?[0-9;]*c");
    return std::regex_replace(replies, attributes, "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
  }

  Answers answers_;
  testing_support::VtermScreen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_;
};

// The screen shows the frame cell for cell (glyph and attribute), and its cursor where it waits.
inline bool Shows(const testing_support::VtermScreen& screen, const console::Frame& frame) {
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

inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace bench_pty
