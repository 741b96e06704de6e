/*
 * Runs a program inside a pseudo-terminal and feeds what it prints to a terminal emulator, so that
 * a test can act on what the screen shows. The constructor sets up the terminal, pipes and
 * environment, then forks; with job control, a small shell process stands between and reports the
 * program's pid, stops and end over a pipe. No thread reads in the background: output, errors and
 * shell events move on when Pump runs, and the waits call it until their condition holds or time
 * runs out. A timed-out wait sets a flag that cuts later waits short.
 */
#include "support/pty_session.hpp"

#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Writes until the bytes are gone, since one write may take just part of them. Errors other than
// EINTR and EAGAIN end it silently, so the caller does not learn that the rest was lost.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // The master is non-blocking, so a full terminal buffer shows up as EAGAIN. The poll waits up
    // to 100 ms for room instead of spinning.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Turns a raw wait status into its two cases. On Linux, exit code 3 arrives as 768 and gives
// exited with code 3; a kill by signal 9 arrives as 9 and gives signaled with signal 9.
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

// Adds user and system time: 1 s 500000 us of user time and 250000 us of system time give 1750000
// us.
std::chrono::microseconds CpuTime(const rusage& usage) {
  const auto micros = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// What the job-control shell tells the session.
struct ShellEvent {
  char kind;  // 'P': the program's pid; 'S': it stopped, by `value`; 'X': it ended, wait status `value`
  int value;
  long long cpuMicros;  // 'X'
};

// Sends the struct as raw bytes, which works because both ends are forks of one process and share
// its layout. It is far smaller than PIPE_BUF, so the pipe takes it whole and Pump can read it
// back in units of one event.
void Tell(int fd, ShellEvent event) { WriteAll(fd, std::string_view(reinterpret_cast<const char*>(&event), sizeof event)); }

// The descriptors the program gets as its standard streams (-1: closed), opened before the fork.
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
};

// In the forked child: default signal actions, nothing blocked, the streams in place, exec.
struct ChildLimits {
  std::optional<rlim_t> fileSize;
  std::optional<rlim_t> descriptors;
  std::optional<rlim_t> stack;
};

// Replaces the forked child with the program and does not return. If execve fails, the child ends
// with status 127, the code shells use for a command they could not run.
[[noreturn]] void ExecProgram(const ChildStreams& streams, char** argv, char** envp, const ChildLimits& limits) {
  // Ignored signals stay ignored across exec, and so does the blocked mask. RunShell ignores three
  // signals and the constructor may have ignored SIGPIPE, so without this the program would start
  // with them ignored.
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT and the like would leave a core file
  for (const auto& [resource, limit] : {std::pair{RLIMIT_FSIZE, limits.fileSize}, std::pair{RLIMIT_STACK, limits.stack}}) {
    if (!limit) continue;
    // Soft and hard limit get the same value, so an unprivileged program cannot raise it again.
    const rlimit value{*limit, *limit};
    ::setrlimit(resource, &value);
  }
  const std::array<int, 3> from{streams.input, streams.output, streams.error};
  // The originals are close-on-exec, but dup2 clears that flag on the copy, so the copies at 0 to
  // 2 are what survives execve.
  for (int fd = 0; fd < 3; ++fd) {
    if (from[static_cast<std::size_t>(fd)] >= 0) ::dup2(from[static_cast<std::size_t>(fd)], fd);
  }
  for (int fd = 0; fd < 3; ++fd) {
    if (from[static_cast<std::size_t>(fd)] < 0) ::close(fd);
  }
  if (limits.descriptors) {
    // As a shell would start it: only the standard streams open (whatever ran the tests may
    // have left more), and the limit set last, once they are in place.
    ::close_range(3, ~0U, 0);
    const rlimit value{*limits.descriptors, *limits.descriptors};
    ::setrlimit(RLIMIT_NOFILE, &value);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// The job-control shell: the program in a process group of its own, in the foreground; when it
// stops, the shell takes the terminal back and waits for the session's word to continue it.
[[noreturn]] void RunShell(int terminal, int events, int commands, bool background, const ChildStreams& streams,
                           char** argv, char** envp, const ChildLimits& limits) {
  ::signal(SIGTTOU, SIG_IGN);  // as an interactive shell: it hands the terminal to and fro
  ::signal(SIGTTIN, SIG_IGN);
  ::signal(SIGTSTP, SIG_IGN);
  // The program is a child of this shell process, not of the test. That is why its pid and wait
  // status have to travel back as events.
  const pid_t program = ::fork();
  if (program < 0) ::_exit(126);
  if (program == 0) {
    ::setpgid(0, 0);
    // Parent and child both set the process group and the foreground, so it does not matter which
    // of them runs first. The child does it while SIGTTOU is still ignored; with the default
    // action, this call from a background group would stop it.
    if (!background) ::tcsetpgrp(terminal, ::getpid());
    ExecProgram(streams, argv, envp, limits);
  }
  ::setpgid(program, program);
  if (!background) ::tcsetpgrp(terminal, program);
  // Sent ahead of any stop or end, because the constructor waits for this pid before it returns.
  Tell(events, {'P', program, 0});
  for (;;) {
    int status = 0;
    rusage usage{};
    // WUNTRACED makes the call return for a stop as well as for an end, so the loop handles one
    // change of state per turn.
    if (::wait4(program, &status, WUNTRACED, &usage) < 0) {
      if (errno == EINTR) continue;
      ::_exit(125);
    }
    ::tcsetpgrp(terminal, ::getpgrp());
    if (WIFSTOPPED(status)) {
      Tell(events, {'S', WSTOPSIG(status), 0});
      char command = 0;
      // Blocks until the session sends its byte, so a stopped program stays stopped until one of
      // the Continue methods is called.
      while (::read(commands, &command, 1) < 0 && errno == EINTR) {
      }
      // The terminal is handed over before SIGCONT. In the other order, the program could touch
      // the terminal while still in the background and be stopped again. A byte other than 'F'
      // leaves the terminal with the shell.
      if (command == 'F') ::tcsetpgrp(terminal, program);
      ::kill(-program, SIGCONT);
      continue;
    }
    Tell(events, {'X', status, static_cast<long long>(CpuTime(usage).count())});
    ::_exit(0);
  }
}

// Opens in the test process before the fork, so a bad path throws in the test rather than failing
// in the child. The mode 0600 matters when the flags include O_CREAT.
int OpenForChild(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

}  // namespace

// Compares field by field, since the struct can hold padding whose bytes mean nothing. The line
// discipline byte is not compared.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// Takes the options by value because parts of them are moved from and the program's path is handed
// to execve as a mutable pointer. Streams, environment and argument list are ready before the
// fork, which leaves the child with little to do but system calls.
PtySession::PtySession(PtyOptions options)
    : screen_(options.rows, options.columns, !options.showsBytes),
      rows_(options.rows),
      columns_(options.columns),
      keyboardProtocol_(options.keyboardProtocol),
      answerDelay_(options.answerDelay),
      answersSplit_(options.answersSplit),
      answersCursorStyle_(options.answersCursorStyle),
      recordOutput_(options.recordOutput),
      terminalFilter_(std::move(options.terminalFilter)),
      onSizeRequest_(std::move(options.onSizeRequest)) {
  // The cursor starts hidden: one seen later was shown by the program (while it waits for a
  // key, and at its end).
  if (options.defaultColorErase) screen_.FillErasedWithDefaultColors();
  screen_.Feed("\x1b[?25l");
  // Goes straight to the emulator: it does not pass through terminalFilter and does not appear in
  // output().
  screen_.Feed(options.terminalSetUp);
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.unsized ? 0 : options.rows);
  size.ws_col = static_cast<unsigned short>(options.unsized ? 0 : options.columns);
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  master_ = platform::UniqueFd(master);
  // The session keeps the slave side open for its whole life. Modes, UnreadInput and the suspend
  // and resume calls work on it, and the terminal's state outlasts the program.
  slave_ = platform::UniqueFd(slave);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(slave, &modesAtStart_);
  if (options.erase) {
    // Changed in modesAtStart_ as well as in the terminal, so a later comparison with Modes() does
    // not count the erase character as a change made by the program.
    modesAtStart_.c_cc[VERASE] = *options.erase;
    ::tcsetattr(slave, TCSANOW, &modesAtStart_);
  }
  if (!options.typedAhead.empty()) {
    // Typed into the terminal in its own modes: taken in (and echoed) before the program runs.
    WriteAll(master, options.typedAhead);
    // The echo is the sign that the terminal has taken the keys: typing "abc" echoes three bytes,
    // so the loop ends once output_ holds three. If less comes back, it gives up after two
    // seconds.
    const auto deadline = Clock::now() + 2s;
    while (output_.size() < options.typedAhead.size() && Clock::now() < deadline) Pump(20ms);
  }

  std::array<int, 2> errorPipe{};
  std::array<int, 2> inputPipe{-1, -1};
  std::array<int, 2> outputPipe{-1, -1};
  if (::pipe2(errorPipe.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Closed when the constructor returns, leaving the writing end to the child side. If the session
  // kept it, errors_ would not meet its end when the program finishes.
  platform::UniqueFd errorWriter(errorPipe[1]);
  errors_ = platform::UniqueFd(errorPipe[0]);
  ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);

  // By default the terminal serves as input and output, while standard error has a pipe of its own
  // so that messages do not mix with the screen.
  ChildStreams streams{slave, slave, errorPipe[1]};
  // These hold the child's ends for the length of the constructor. After the fork the child has
  // its own copies, and the session's are closed on return.
  platform::UniqueFd inputReader, outputWriter, fileInput, fileOutput;
  if (options.redirectedInput) {
    if (::pipe2(inputPipe.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    inputReader = platform::UniqueFd(inputPipe[0]);
    input_ = platform::UniqueFd(inputPipe[1]);
    streams.input = inputPipe[0];
  } else if (options.input.kind == Stream::Kind::Closed) {
    streams.input = -1;
  } else if (options.input.kind == Stream::Kind::File) {
    fileInput = platform::UniqueFd(OpenForChild(options.input.path, O_RDONLY));
    streams.input = fileInput.get();
  }
  switch (options.output.kind) {
    case Stream::Kind::Terminal: break;
    case Stream::Kind::Closed: streams.output = -1; break;
    case Stream::Kind::File:
      fileOutput = platform::UniqueFd(OpenForChild(options.output.path, O_WRONLY | O_CREAT | O_TRUNC));
      streams.output = fileOutput.get();
      break;
    case Stream::Kind::Pipe:
      if (::pipe2(outputPipe.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
      outputPipe_ = platform::UniqueFd(outputPipe[0]);
      outputWriter = platform::UniqueFd(outputPipe[1]);
      ::fcntl(outputPipe[0], F_SETFL, O_NONBLOCK);
      streams.output = outputPipe[1];
      break;
  }

  // The options' entries come first, so that one of them (a TERM) wins over the default.
  std::vector<std::string> environment = options.environment;
  environment.insert(environment.end(), {"TERM=xterm-256color", "PATH=/usr/bin:/bin"});
  // A state folder of its own, so that no session keeps its lists where another finds them.
  const bool stateGiven = std::any_of(environment.begin(), environment.end(), [](const std::string& e) {
    return e.starts_with("XDG_STATE_HOME=") || e.starts_with("HOME=");
  });
  if (!stateGiven) {
    const std::filesystem::path base = std::filesystem::path(TALLY_BUILD_DIR) / "session-state";
    std::filesystem::create_directories(base);
    // mkdtemp overwrites the six X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string dir = (base / "XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    privateState_ = dir;
    environment.push_back("XDG_STATE_HOME=" + dir);
  }
  // The pointers lead into the strings of `environment`, so that vector must not change from here
  // until the fork.
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::array<char*, 2> argv{options.binary.data(), nullptr};

  std::array<int, 2> events{-1, -1}, commands{-1, -1};
  if (options.jobControl &&
      (::pipe2(events.data(), O_CLOEXEC) != 0 || ::pipe2(commands.data(), O_CLOEXEC) != 0))
    throw std::runtime_error("pipe failed");

  const ChildLimits limits{options.fileSizeLimit, options.descriptorLimit, options.stackLimit};
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // The order counts: setsid makes the child a session leader without a terminal, and only such a
  // process can take the slave as its controlling terminal. Without one, Ctrl-C and SIGWINCH would
  // not reach the program.
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    if (options.jobControl)
      RunShell(slave, events[1], commands[0], options.startInBackground, streams, argv.data(), envp.data(),
               limits);
    ExecProgram(streams, argv.data(), envp.data(), limits);
  }
  if (options.redirectedInput) {
    // The session must not hold a reading end itself, or writes after the program's end would go
    // into a pipe that nobody reads.
    inputReader.reset();
    // Written after the fork because a text longer than the pipe's buffer needs a reader; before
    // it, this write would block for good.
    WriteAll(input_.get(), *options.redirectedInput);
    // The ignored SIGPIPE applies to the whole test process from here on, not just to this
    // session.
    if (options.keepInputOpen) {
      ::signal(SIGPIPE, SIG_IGN);  // a key sent after the program ended is lost, not fatal
    } else {
      input_.reset();
    }
  }
  if (!options.jobControl) {
    pid_ = child;
    return;
  }
  shell_ = child;
  ::close(events[1]);
  ::close(commands[0]);
  shellEvents_ = platform::UniqueFd(events[0]);
  shellCommands_ = platform::UniqueFd(commands[1]);
  ::fcntl(events[0], F_SETFL, O_NONBLOCK);
  // The pid arrives as the shell's 'P' event, which Pump stores in pid_. Signal and
  // ResidentKilobytes need it, so the constructor does not return without it.
  const auto deadline = Clock::now() + 5s;
  while (pid_ < 0 && Clock::now() < deadline) Pump(20ms);
  if (pid_ < 0) throw std::runtime_error("the shell did not start the program");
}

PtySession::~PtySession() {
  // Killing the shell would not end the program, so the program is killed first. Once status_ is
  // set the pid may belong to another process, hence the check. With job control it is the shell
  // that is waited for, as the program is not a child of this process.
  if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
  if (shell_ > 0) {
    ::kill(shell_, SIGKILL);
    ::waitpid(shell_, nullptr, 0);
  } else if (pid_ > 0 && !status_) {
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  if (!privateState_.empty()) std::filesystem::remove_all(privateState_, ignored);
}

// While the input pipe is open the bytes go there. After EndInput, or without such a pipe, they
// are typed into the terminal.
void PtySession::Send(std::string_view bytes) { WriteAll(input_ ? input_.get() : master_.get(), bytes); }

void PtySession::EndInput() { input_.reset(); }

void PtySession::Signal(int signal) { ::kill(pid_, signal); }

// Screen and terminal change together, and rows_ and columns_ follow because Describe walks the
// screen by them. The kernel sends SIGWINCH when the size differs from the one it had.
void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  rows_ = rows;
  columns_ = columns;
  screen_.Resize(rows, columns);
  ::ioctl(master_.get(), TIOCSWINSZ, &size);
}

void PtySession::ReportSize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_.get(), TIOCSWINSZ, &size);
}

// The program's next write to the pipe raises SIGPIPE, which ExecProgram left at its default
// action.
void PtySession::CloseOutputPipe() { outputPipe_.reset(); }

void PtySession::SuspendOutput() { ::tcflow(slave_.get(), TCOOFF); }

void PtySession::ResumeOutput() { ::tcflow(slave_.get(), TCOON); }

// Drains a descriptor until a read gives nothing, so the descriptor must be non-blocking. The
// bytes are recorded as written first; the emulator gets them after the cursor-style query is
// taken out and the filter applied.
void PtySession::Read(int fd) {
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    if (recordOutput_) output_ += chunk;
    std::string answers;
    // Placed ahead of the emulator's replies to the same chunk, so a program that asks for the
    // device attributes right after this query gets the keyboard answer first.
    if (keyboardProtocol_ && chunk.find("\x1b[?u") != std::string_view::npos) answers += "\x1b[?0u";
    std::string seen(chunk);
    // Removing the query keeps the emulator from seeing it, and so from answering it.
    if (!answersCursorStyle_) {
      constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";
      for (std::size_t at; (at = seen.find(kCursorStyleQuery)) != std::string::npos;)
        seen.erase(at, kCursorStyleQuery.size());
    }
    if (terminalFilter_) {
      screen_.Feed(terminalFilter_(seen));
    } else {
      screen_.Feed(seen);
    }
    // The terminal's answers to the program's queries go back as input.
    answers += screen_.TakeReplies();
    if (answersSplit_) {
      // The due time moves on before each byte is queued: with a delay of 100 ms, a five-byte
      // answer is due at 110, 120, 130, 140 and 150 ms.
      auto due = Clock::now() + answerDelay_;
      for (const char c : answers) heldAnswers_.emplace_back(due += 10ms, std::string(1, c));
    } else if (!answers.empty()) {
      heldAnswers_.emplace_back(Clock::now() + answerDelay_, std::move(answers));
    }
  }
  // With no delay the answers are already due, so they leave now instead of at the next Pump.
  SendDueAnswers();
}

void PtySession::SendDueAnswers() {
  // Looks at the front alone. An answer that falls due early still waits behind those queued
  // before it, so the bytes of two answers do not mix.
  while (!heldAnswers_.empty() && heldAnswers_.front().first <= Clock::now()) {
    WriteAll(master_.get(), heldAnswers_.front().second);
    heldAnswers_.pop_front();
  }
}

// Searches the recorded output, so it finds requests only while recordOutput is on.
// "\x1b[8;40;120t" calls the handler with 40 rows and 120 columns.
void PtySession::AnswerSizeRequests() {
  constexpr std::string_view kRequest = "\x1b[8;";
  for (;;) {
    const std::size_t at = output_.find(kRequest, sizeRequestsSeen_);
    if (at == std::string::npos) {
      // The last three bytes are searched again, as they may be the start of a four-byte prefix
      // cut off by the read. With 100 bytes recorded, the next search starts at 97.
      sizeRequestsSeen_ = output_.size() < kRequest.size() ? 0 : output_.size() - kRequest.size() + 1;
      return;
    }
    const std::size_t end = output_.find('t', at);
    if (end == std::string::npos) {
      sizeRequestsSeen_ = at;  // not complete yet
      return;
    }
    // Moved on before the handler runs. The handler gets the session and may wait on it, which
    // leads back here; the same request must not be answered twice.
    sizeRequestsSeen_ = end + 1;
    int rows = 0, columns = 0;
    if (std::sscanf(output_.c_str() + at + kRequest.size(), "%d;%dt", &rows, &columns) == 2 && onSizeRequest_)
      onSizeRequest_(*this, rows, columns);
  }
}

// Waits up to `timeout` for something to arrive, then takes in what is there. poll skips entries
// of -1, which is how a closed descriptor or a terminal that has stopped reading is left out. The
// poll results are not examined, since the reads are non-blocking and can simply be tried.
void PtySession::Pump(std::chrono::milliseconds timeout) {
  std::array<pollfd, 4> fds{{{reading_ ? master_.get() : -1, POLLIN, 0},
                             {reading_ && outputPipe_ ? outputPipe_.get() : -1, POLLIN, 0},
                             {errors_ ? errors_.get() : -1, POLLIN, 0},
                             {shellEvents_ ? shellEvents_.get() : -1, POLLIN, 0}}};
  ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
  SendDueAnswers();
  if (reading_) {
    Read(master_.get());
    if (outputPipe_) Read(outputPipe_.get());
    AnswerSizeRequests();
  }
  std::array<char, 8192> buffer{};
  if (errors_) {
    for (;;) {
      const ssize_t n = ::read(errors_.get(), buffer.data(), buffer.size());
      // At the end of the pipe the descriptor is dropped. Otherwise poll would report the hang-up
      // at once each time, and the waits would spin.
      if (n == 0) errors_.reset();
      if (n <= 0) break;
      errorOutput_.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }
  if (shellEvents_) {
    ShellEvent event{};
    // Takes the queued events in order, so a stop and an end that came close together are both
    // applied in one call.
    while (::read(shellEvents_.get(), &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
      switch (event.kind) {
        case 'P': pid_ = event.value; break;
        case 'S': stoppedBy_ = event.value; break;
        case 'X':
          status_ = Decode(event.value);
          cpuTime_ = std::chrono::microseconds(event.cpuMicros);
          break;
        default: break;
      }
    }
  }
}

// Checks for the program's end without blocking. A set status_ is returned as it is, because a
// process can be waited for just once. With job control the status comes in through Pump, as the
// shell is the one that waits.
std::optional<ExitStatus> PtySession::Reap() {
  if (status_) return status_;
  if (shell_ > 0) {
    Pump(0ms);
  } else {
    int status = 0;
    rusage usage{};
    if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      status_ = Decode(status);
      cpuTime_ = CpuTime(usage);
    }
  }
  // Bytes written just before the end may still sit in the terminal or the pipes. Draining them
  // here lets a caller who has the status check the final screen and error text.
  if (status_) Pump(0ms);  // what it wrote last
  return status_;
}

std::string PtySession::Describe() const {
  std::string text = "the screen:\n";
  for (int row = 1; row <= rows_; ++row) {
    std::string line = screen_.Text(row, 1, columns_);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Pads one-digit rows so that the bars line up: " 9|" above "10|".
    if (row < 10) text += ' ';
    text += std::to_string(row) + "|";
    // The cast keeps codes from 128 up from turning negative where char is signed.
    for (const char c : line) text += platform::Cp437Glyph(static_cast<std::uint8_t>(c));
    text += "\n";
  }
  text += "the cursor at row " + std::to_string(screen_.cursorRow()) + ", column " +
          std::to_string(screen_.cursorColumn()) + (screen_.cursorVisible() ? ", shown" : ", hidden") + "\n";
  if (!errorOutput_.empty()) text += "standard error:\n" + errorOutput_ + "\n";
  if (status_) {
    text += status_->signaled ? "ended by signal " + std::to_string(status_->signal)
                              : "exited with status " + std::to_string(status_->code);
  } else {
    text += "still running";
  }
  return text;
}

void PtySession::Fail(std::chrono::milliseconds waited) {
  failed_ = true;
  // ADD_FAILURE does not end the test, so the caller goes on; failed_ is what makes its later
  // waits short.
  ADD_FAILURE() << "The program in the pty did not get there within " << waited.count()
                << " ms; later waits of this session return at once. " << Describe();
}

bool PtySession::WaitUntil(const std::function<bool(const VtermScreen&)>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Reads and tests once before looking at failed_ or the deadline. A condition that already
    // holds gives true even in a failed session or with a timeout of zero.
    Pump(0ms);
    if (done(screen_)) return true;
    if (failed_) return false;
    if (Clock::now() >= deadline) {
      Fail(timeout);
      return false;
    }
    Pump(20ms);
  }
}

bool PtySession::WaitForText(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const VtermScreen& s) { return s.Contains(row, text); }, timeout);
}

// Works because the constructor hid the emulator's cursor, so a visible one is not left over from
// the start.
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
  // Each of the two waits has the full timeout, so with the default of 5 s this can take up to 10
  // s.
  if (!WaitForInput(timeout)) return false;
  Send("\r");
  return WaitForMainMenu(timeout);
}

std::optional<ExitStatus> PtySession::PressUntilExit(std::string_view key, std::chrono::milliseconds timeout) {
  if (failed_) return Reap();
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Send(key);
    const auto pressed = Clock::now();
    // Gives each press 200 ms to take effect, which makes about 25 presses in the default 5 s. The
    // deadline is checked after a round, so the key is sent at least once.
    while (Clock::now() - pressed < 200ms) {
      if (const auto status = Reap()) return status;
      Pump(10ms);
    }
    if (Clock::now() >= deadline) {
      Fail(timeout);
      return std::nullopt;
    }
  }
}

std::optional<ExitStatus> PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The end is checked before failed_, so a program that has finished still gives its status in
    // a failed session.
    if (const auto status = Reap()) return status;
    if (failed_) return std::nullopt;
    if (Clock::now() >= deadline) {
      Fail(timeout);
      return std::nullopt;
    }
    Pump(10ms);
  }
}

bool PtySession::StillRunningAfter(std::chrono::milliseconds period) {
  const auto deadline = Clock::now() + period;
  // Runs for the whole period even if the program ends early, and at least one round when the
  // period is zero.
  do {
    Reap();
    Pump(10ms);
  } while (Clock::now() < deadline);
  return !Reap();
}

std::optional<int> PtySession::WaitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Pump(0ms);
    // Also returns when the program has ended, with no value if it was not stopped. The signal
    // stays set until the program is continued, so a second call before that gives the same one at
    // once.
    if (stoppedBy_ || status_ || failed_) return stoppedBy_;
    if (Clock::now() >= deadline) {
      Fail(timeout);
      return std::nullopt;
    }
    Pump(10ms);
  }
}

void PtySession::ContinueInForeground() {
  // Without this reset the next WaitForStop would return the old signal instead of waiting for a
  // new stop.
  stoppedBy_.reset();
  WriteAll(shellCommands_.get(), "F");
}

void PtySession::ContinueInBackground() {
  stoppedBy_.reset();
  WriteAll(shellCommands_.get(), "B");
}

long PtySession::ResidentKilobytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // For "VmRSS:    5120 kB", the 6 skips the label, strtol passes the blanks and stops at the
    // unit, giving 5120. An ended process has no such line, so the result is 0.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// While the terminal is in line mode, Linux counts finished lines only, so a half-typed line does
// not show here. If the call fails, the result stays 0.
int PtySession::UnreadInput() const {
  int waiting = 0;
  ::ioctl(slave_.get(), FIONREAD, &waiting);
  return waiting;
}

termios PtySession::Modes() const {
  termios modes{};
  ::tcgetattr(slave_.get(), &modes);
  return modes;
}

// TCSANOW applies the modes at once, without waiting for pending output or discarding unread
// input.
void PtySession::SetModes(const termios& modes) { ::tcsetattr(slave_.get(), TCSANOW, &modes); }

}  // namespace testing_support
