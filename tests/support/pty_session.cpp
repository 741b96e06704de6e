#include "support/pty_session.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

ExitStatus Decode(int status) {
  ExitStatus s;
  if (WIFEXITED(status)) {
    s.exited = true;
    s.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    s.signaled = true;
    s.signal = WTERMSIG(status);
  }
  return s;
}

}  // namespace

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

PtySession::PtySession(PtyOptions options)
    : screen_(options.rows, options.columns),
      keyboardProtocol_(options.keyboardProtocol),
      terminalFilter_(std::move(options.terminalFilter)) {
  // The cursor starts hidden: one seen later was shown by the program (while it waits for a
  // key, and at its end).
  screen_.Feed("\x1b[?25l");
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  master_ = platform::UniqueFd(master);
  slave_ = platform::UniqueFd(slave);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(slave, &modesAtStart_);
  if (options.erase) {
    modesAtStart_.c_cc[VERASE] = *options.erase;
    ::tcsetattr(slave, TCSANOW, &modesAtStart_);
  }

  std::array<int, 2> errorPipe{};
  std::array<int, 2> inputPipe{-1, -1};
  if (::pipe2(errorPipe.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (options.redirectedInput && ::pipe2(inputPipe.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  // The options' entries come first, so that one of them (a TERM) wins over the default.
  std::vector<std::string> environment = options.environment;
  environment.insert(environment.end(), {"TERM=xterm-256color", "PATH=/usr/bin:/bin"});
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::array<char*, 2> argv{options.binary.data(), nullptr};

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // As a terminal starts its shell: default signal actions, nothing blocked, whatever the
    // test runner inherited.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT would leave a core file
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(options.redirectedInput ? inputPipe[0] : slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(errorPipe[1], STDERR_FILENO);
    if (slave > STDERR_FILENO) ::close(slave);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(errorPipe[1]);
  errors_ = platform::UniqueFd(errorPipe[0]);
  ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
  if (options.redirectedInput) {
    ::close(inputPipe[0]);
    WriteAll(inputPipe[1], *options.redirectedInput);
    if (options.keepInputOpen) {
      input_ = platform::UniqueFd(inputPipe[1]);
      ::signal(SIGPIPE, SIG_IGN);  // a key sent after the program ended is lost, not fatal
    } else {
      ::close(inputPipe[1]);
    }
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void PtySession::Send(std::string_view bytes) { WriteAll(input_ ? input_.get() : master_.get(), bytes); }

void PtySession::EndInput() { input_.reset(); }

void PtySession::Signal(int signal) { ::kill(pid_, signal); }

void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  screen_.Resize(rows, columns);
  ::ioctl(master_.get(), TIOCSWINSZ, &size);
}

void PtySession::Pump(std::chrono::milliseconds timeout) {
  std::array<pollfd, 2> fds{{{master_.get(), POLLIN, 0}, {errors_ ? errors_.get() : -1, POLLIN, 0}}};
  ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t n = ::read(master_.get(), buffer.data(), buffer.size());
    if (n <= 0) break;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    output_ += chunk;
    if (keyboardProtocol_ && chunk.find("\x1b[?u") != std::string_view::npos) WriteAll(master_.get(), "\x1b[?0u");
    if (terminalFilter_) {
      screen_.Feed(terminalFilter_(chunk));
    } else {
      screen_.Feed(chunk);
    }
    // The terminal's answers to the program's queries go back as input.
    if (const std::string replies = screen_.TakeReplies(); !replies.empty()) WriteAll(master_.get(), replies);
  }
  if (errors_) {
    for (;;) {
      const ssize_t n = ::read(errors_.get(), buffer.data(), buffer.size());
      if (n == 0) errors_.reset();
      if (n <= 0) break;
      errorOutput_.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }
}

bool PtySession::WaitUntil(const std::function<bool(const VtermScreen&)>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Pump(0ms);
    if (done(screen_)) return true;
    if (Clock::now() >= deadline) return false;
    Pump(20ms);
  }
}

bool PtySession::WaitForText(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const VtermScreen& s) { return s.Contains(row, text); }, timeout);
}

bool PtySession::WaitForInput(std::chrono::milliseconds timeout) {
  return WaitUntil([](const VtermScreen& s) { return s.cursorVisible(); }, timeout);
}

bool PtySession::WaitForInputAt(int row, int column, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&](const VtermScreen& s) { return s.cursorVisible() && s.cursorRow() == row && s.cursorColumn() == column; },
      timeout);
}

bool PtySession::WaitForMainMenu(std::chrono::milliseconds timeout) {
  return WaitUntil(
      [](const VtermScreen& s) {
        return s.cursorVisible() && s.cursorRow() == 3 && s.cursorColumn() == 2 &&
               s.Contains(2, "SELECT OPTION BY NUMBER") && s.Contains(25, "QUICK SELECT");
      },
      timeout);
}

bool PtySession::PassTitleScreen(std::chrono::milliseconds timeout) {
  if (!WaitForInput(timeout)) return false;
  Send("\r");
  return WaitForMainMenu(timeout);
}

std::optional<ExitStatus> PtySession::PressUntilExit(std::string_view key, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    Send(key);
    if (const auto status = WaitForExit(200ms)) return status;
  } while (Clock::now() < deadline);
  return std::nullopt;
}

std::optional<ExitStatus> PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = Decode(status);
      Pump(0ms);  // what it wrote last
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    Pump(10ms);
  }
}

termios PtySession::Modes() const {
  termios modes{};
  ::tcgetattr(slave_.get(), &modes);
  return modes;
}

void PtySession::SetModes(const termios& modes) { ::tcsetattr(slave_.get(), TCSANOW, &modes); }

}  // namespace testing_support
