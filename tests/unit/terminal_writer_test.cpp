// The screen's output: it never keeps the program waiting for a terminal that does not take
// its bytes once a signal needs handling, it leaves the descriptions it shares with the shell
// as they were, and it tells the errors that make the screen unwritable.
#include "platform/output/terminal_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/unique_fd.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::TerminalWriter;
using platform::UniqueFd;

// A pty whose terminal takes no output at all (as after XOFF): every write waits.
struct StoppedTerminal {
  StoppedTerminal() {
    int m = -1, s = -1;
    EXPECT_EQ(::openpty(&m, &s, nullptr, nullptr, nullptr), 0);
    master = UniqueFd(m);
    slave = UniqueFd(s);
    ::tcflow(s, TCOOFF);
  }
  UniqueFd master, slave;
};

// SIGUSR1 blocked and watched by a signalfd, as the program watches its urgent signals.
struct WatchedSignal {
  WatchedSignal() {
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    fd = UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
  }
  ~WatchedSignal() {
    const timespec now{};
    while (::sigtimedwait(&set, nullptr, &now) > 0) {
    }
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
  sigset_t set;
  UniqueFd fd;
};

const std::string kFrame(4096, 'x');

TEST(TerminalWriter, AFrameTheTerminalDoesNotTakeGivesWayToAnUrgentSignal) {
  StoppedTerminal terminal;
  WatchedSignal urgent;
  TerminalWriter output(terminal.slave.get(), urgent.fd.get());
  ::raise(SIGUSR1);
  const auto start = Clock::now();
  output.Write(kFrame);
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(output.error(), 0) << "a terminal that waits is no error";
}

TEST(TerminalWriter, AWaitLimitDropsWhatTheTerminalDoesNotTakeInTime) {
  StoppedTerminal terminal;
  WatchedSignal urgent;
  TerminalWriter output(terminal.slave.get(), urgent.fd.get());
  output.SetWaitLimit(100ms);
  const auto start = Clock::now();
  output.Write(kFrame);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 90ms);
  EXPECT_LT(took, 1s);
}

// The terminal is written through a description of its own: the one the shell shares stays
// blocking, and the bytes arrive all the same.
TEST(TerminalWriter, TheSharedDescriptionOfATerminalStaysAsItWas) {
  int m = -1, s = -1;
  ASSERT_EQ(::openpty(&m, &s, nullptr, nullptr, nullptr), 0);
  UniqueFd master(m), slave(s);
  const int flagsBefore = ::fcntl(s, F_GETFL);
  TerminalWriter output(s, -1);
  EXPECT_NE(output.fd(), s);
  output.Write("hello");
  EXPECT_EQ(::fcntl(s, F_GETFL), flagsBefore);
  EXPECT_EQ(flagsBefore & O_NONBLOCK, 0);
  std::array<char, 16> read{};
  EXPECT_EQ(::read(m, read.data(), read.size()), 5);
  EXPECT_EQ(std::string(read.data(), 5), "hello");
}

// A file keeps its one offset, shared with whoever writes after the program.
TEST(TerminalWriter, AFileIsWrittenAtItsSharedOffset) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = ::fileno(file);
  TerminalWriter output(fd, -1);
  EXPECT_EQ(output.fd(), fd);
  output.Write("abc");
  output.Write("def");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);
  EXPECT_EQ(output.error(), 0);
  std::fclose(file);
}

TEST(TerminalWriter, AScreenThatCannotBeWrittenIsAnError) {
  {
    UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    TerminalWriter output(full.get(), -1);
    output.Write("x");
    EXPECT_EQ(output.error(), ENOSPC);
  }
  {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    UniqueFd reader(ends[0]), writer(ends[1]);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipe, nullptr);  // as in the program: the write fails instead
    TerminalWriter output(writer.get(), -1);
    reader.reset();
    output.Write("x");
    EXPECT_EQ(output.error(), EPIPE);
    output.Write("y");  // nothing more is tried
    EXPECT_EQ(output.error(), EPIPE);
    const timespec now{};
    ::sigtimedwait(&pipe, nullptr, &now);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  }
}

}  // namespace
