/*
 * Starts programs with fork and exec for the tests, either run to their end with the output
 * collected or kept alive by an object. Both ways go through the same child setup, which puts the
 * program in a process group of its own so that a kill can reach its helpers too. An ended child
 * has to be reaped exactly once; after that its pid may belong to another process, so the object
 * forgets the number at that moment.
 */
#include "support/child_process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

using namespace std::chrono_literals;

namespace {

// The child side of a fork: the process ends with the test process, its output goes to
// `outputFd`, and it becomes `argv`.
[[noreturn]] void BecomeChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                              pid_t parent, int outputFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the parent died before prctl took effect, no signal would ever come. The child then already
  // has another parent, which this comparison detects.
  if (::getppid() != parent) ::_exit(127);
  // The test process may block signals (the program under test does not inherit that).
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int in = ::open("/dev/null", O_RDONLY);
  ::dup2(in, STDIN_FILENO);
  ::dup2(outputFd, STDOUT_FILENO);
  ::dup2(outputFd, STDERR_FILENO);
  ::setpgid(0, 0);
  // putenv keeps the pointer rather than a copy; the strings stay alive here until exec replaces
  // the process.
  for (const std::string& entry : extraEnvironment) ::putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Tries once even with a limit of zero, then again after every 10 ms of sleep. True means the
// child is reaped and status is filled in.
bool Reap(pid_t pid, int* status, std::chrono::milliseconds limit) {
  for (auto waited = 0ms;; waited += 10ms) {
    if (::waitpid(pid, status, WNOHANG) == pid) return true;
    if (waited >= limit) return false;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                         std::chrono::milliseconds limit) {
  CommandResult result;
  std::array<int, 2> pipe{};
  // With O_CLOEXEC the program keeps just the duplicates on its standard output and error, so the
  // pipe reaches its end when those are closed.
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) return result;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) BecomeChild(argv, extraEnvironment, parent, pipe[1]);
  ::close(pipe[1]);
  if (pid < 0) {
    ::close(pipe[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<char, 4096> buffer{};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) break;
    pollfd p{pipe[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(pipe[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Output may end right at the deadline, so the exit gets at least 100 ms: with -5 ms left, Reap
  // still waits 100.
  if (!Reap(pid, &status, std::max(left, 100ms))) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    result.output += "\n(stopped: it did not end in time)";
    return result;
  }
  // A program killed by a signal gives -1; one that could not be executed gives 127.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                           const std::filesystem::path& log) {
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) BecomeChild(argv, extraEnvironment, parent, out);
  ::close(out);
  // A failed fork stores -1, which running() and Stop() treat as no process.
  pid_ = pid;
}

ChildProcess::~ChildProcess() { Stop(); }

// The source gives up its pid, so its destructor does not stop the process that moved.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Stop();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // This call reaps an ended child, so the pid must be dropped along with it.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);  // a stopped process cannot end
  ::kill(pid_, SIGTERM);
  int status = 0;
  if (!Reap(pid_, &status, 5s)) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

std::string MissingProgram(const std::filesystem::path& program, std::string_view package) {
  if (::access(program.c_str(), X_OK) == 0) return {};
  return program.string() + " is not installed (Debian package " + std::string(package) + ")";
}

}  // namespace testing_support
