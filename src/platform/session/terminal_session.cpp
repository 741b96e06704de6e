#include "platform/session/terminal_session.hpp"

#include "platform/output/control_sequences.hpp"
#include "platform/session/messages.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads and drops the terminal's input until the answer to a cursor report request (CSI row ;
// column R) or the deadline: whatever the terminal answered before it goes with it.
void DropAnswersUntilCursorReport(int fd, Clock::time_point deadline) {
  enum class State { Text, Escape, Report } state = State::Text;
  std::array<std::uint8_t, 256> buffer{};
  for (;;) {
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, left);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      const std::uint8_t b = buffer[static_cast<std::size_t>(i)];
      if (b == 0x1b) {
        state = State::Escape;
      } else if (state == State::Escape) {
        state = b == '[' ? State::Report : State::Text;
      } else if (state == State::Report) {
        if (b == 'R') return;
        if ((b < '0' || b > '9') && b != ';') state = State::Text;
      }
    }
  }
}

bool SameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && sa.st_rdev == sb.st_rdev;
}

}  // namespace

TerminalSession::TerminalSession(SignalEvents& signals, int inputFd, int outputFd, ColorMode mode,
                                 CursorStyle cursorStyle)
    : signals_(signals),
      input_(inputFd),
      output_fd_(outputFd),
      inputIsTerminal_(::isatty(inputFd) != 0),
      outputIsTerminal_(::isatty(outputFd) != 0),
      cursorStyle_(cursorStyle),
      output_(outputFd, signals.urgentFd()),
      renderer_(output_, mode, cursorStyle) {
  if (inputIsTerminal_ && !(outputIsTerminal_ && SameTerminal(inputFd, outputFd)))
    keyboardOutput_.emplace(inputFd, signals.urgentFd());
}

TerminalSession::~TerminalSession() { End(); }

int TerminalSession::rawFd() const {
  // The keyboard's terminal, else the screen's (no echo, no output processing).
  return inputIsTerminal_ ? input_ : outputIsTerminal_ ? output_fd_ : -1;
}

std::uint8_t TerminalSession::EraseByte() const { return raw_ ? raw_->EraseByte() : 127; }

SessionStart TerminalSession::Begin() {
  SessionStart start;
  const int fd = rawFd();
  if (fd >= 0) {
    // Started in the background: stopped, as by the terminal, until the shell brings it back.
    while (!InForeground(fd) && SignalEvents::StopByDefault(SIGTTOU)) {
    }
    raw_.emplace(fd);
    ArmCrash();
  }
  if (outputIsTerminal_) {
    const auto reported = ReportedSize(output_fd_);
    sizedAtStart_ = reported && reported->rows > 0 && reported->columns > 0;
    const TerminalSize found = reported ? KnownSize(*reported, std::getenv("LINES"), std::getenv("COLUMNS"))
                                        : TerminalSize{kMinimumColumns, kScreenRows};
    TerminalSize size = found;
    if (!LargeEnough(size)) {
      // Raw mode already: whatever the terminal answers is neither echoed nor left for the shell.
      output_.Write(GrowRequest(size));
      auto deadline = Clock::now() + kGrowWait;
      while (!ShowsTheWholeScreen(size) && start.signal == 0) {
        const int left = MillisecondsUntil(deadline);
        if (left == 0) break;
        pollfd ready{signals_.fd(), POLLIN, 0};
        ::poll(&ready, 1, left);
        struct Actions final : SignalActions {
          TerminalSession& session;
          TerminalSize& size;
          SessionStart& start;
          Clock::time_point& deadline;
          Actions(TerminalSession& s, TerminalSize& z, SessionStart& t, Clock::time_point& d)
              : session(s), size(z), start(t), deadline(d) {}
          void Interrupt() override { Terminate(SIGINT); }
          void Terminate(int signal) override { start.signal = signal; }
          void Stop(int signal) override {
            session.GiveBack();
            SignalEvents::StopByDefault(signal);
            session.Take();
            size = SizeOf(session.output_fd_).value_or(size);
            deadline = Clock::now() + kGrowWait;
          }
          void Resize() override { size = SizeOf(session.output_fd_).value_or(size); }
          void Continue() override {}
        } actions(*this, size, start, deadline);
        signals_.Dispatch(actions);
      }
      // The window grew for the program: it is asked for its old size at every way out.
      if (size != found) grownFrom_ = found;
      columns_ = size.columns;
      if (start.signal == 0 && !LargeEnough(size)) {
        if (fd >= 0) ::tcflush(fd, TCIFLUSH);
        start.refusal = SizeProblem(size);
      }
      if (start.signal != 0 || start.refusal) {
        // The program never started: only the modes and the window's size are put back.
        GiveBackSize();
        if (raw_) raw_->Restore();
        DisarmCrashRestore();
        ended_ = true;
        return start;
      }
    }
    columns_ = size.columns;
    renderer_.SetTerminalSize(size.rows, size.columns);
  }
  taken_ = true;
  return start;
}

void TerminalSession::TakeKeyboard() {
  keyboardTaken_ = true;
  WriteKeyboardModes();
  ArmCrash();
}

void TerminalSession::UseKeyboardProtocol() {
  if (protocolWanted_) return;
  protocolWanted_ = true;
  if (!taken_ || !keyboardTaken_ || !inputIsTerminal_) return;  // pushed when the keyboard is taken
  keyboardOutput().Write(sequences::kPushKeyboardProtocol);
  protocolPushed_ = true;
  ArmCrash();
}

void TerminalSession::WriteKeyboardModes() {
  if (!inputIsTerminal_ || !keyboardTaken_) return;
  std::string bytes{sequences::kKeyboardModes};
  if (protocolWanted_ && !protocolPushed_) {
    bytes += sequences::kPushKeyboardProtocol;
    protocolPushed_ = true;
  }
  keyboardOutput().Write(bytes);
}

void TerminalSession::CursorStyleFound(int style) {
  cursorFound_ = style;
  renderer_.SetCursorStyleFound(style);
  if (taken_) ArmCrash();
}

void TerminalSession::SendToKeyboard(std::string_view bytes) { keyboardOutput().Write(bytes); }

std::string TerminalSession::KeyboardRestoreBytes() const {
  return protocolPushed_ ? std::string(sequences::kPopKeyboardProtocol) : std::string();
}

void TerminalSession::GiveBackSize() {
  if (grownFrom_) output_.Write(SizeRequest(*grownFrom_));
}

void TerminalSession::ArmCrash() const {
  const std::string screenBytes =
      Renderer::CrashRestoreBytes(cursorStyle_, cursorFound_) + (grownFrom_ ? SizeRequest(*grownFrom_) : std::string());
  const std::string keyboardBytes = KeyboardRestoreBytes();
  ArmCrashRestore(CrashRestore{
      .outputFd = output_.fd(),
      .restoreBytes = screenBytes,
      .keyboardFd = keyboardOutput_ ? keyboardOutput_->fd() : -1,
      .keyboardBytes = keyboardBytes,
      .terminalFd = raw_ && raw_->active() ? raw_->fd() : -1,
      .saved = raw_ ? raw_->saved().value_or(termios{}) : termios{},
  });
}

void TerminalSession::GiveBack(std::string_view last) {
  const auto limit = ending_ || stopping_ ? kEndingWait : kGiveBackWait;
  output_.SetWaitLimit(limit);
  if (keyboardOutput_) keyboardOutput_->SetWaitLimit(limit);
  if (taken_) {
    renderer_.Restore();
    if (showsBytes_) {  // what it showed of the screen is no use to anyone
      std::string clear{sequences::kClearAll};
      sequences::Position(clear, 1, 1);
      // Its glyphs, taken as bytes, hold C1 controls that ask for answers (0x9A, DECID, in ╚):
      // they are read here, to the answer of a last request, not left for the shell.
      const bool drop = raw_ && raw_->active() && keyboardIsScreen() && !ending_;
      if (drop) clear += sequences::kCursorReportRequest;
      output_.Write(clear);
      if (drop) DropAnswersUntilCursorReport(input_, Clock::now() + kLastAnswerWait);
    }
    GiveBackSize();
  }
  if (const std::string bytes = KeyboardRestoreBytes(); !bytes.empty()) keyboardOutput().Write(bytes);
  protocolPushed_ = false;
  if (!last.empty()) output_.Write(last);
  if (raw_) raw_->Restore();
  DisarmCrashRestore();
  taken_ = false;
  const std::optional<std::chrono::milliseconds> after = ending_ ? std::optional(kEndingWait) : std::nullopt;
  output_.SetWaitLimit(after);
  if (keyboardOutput_) keyboardOutput_->SetWaitLimit(after);
}

void TerminalSession::Take() {
  if (raw_) {
    // Continued in the background (the shell's bg): stopped again until it is in front.
    while (!InForeground(raw_->fd())) {
      if (taken_) GiveBack();
      if (!SignalEvents::StopByDefault(SIGTTOU)) break;
    }
    raw_->Reenter();
  }
  // The window grown again that was given back its old size (the resize repaints).
  if (grownFrom_ && outputIsTerminal_) output_.Write(GrowRequest(*grownFrom_));
  WriteKeyboardModes();
  taken_ = true;
  ArmCrash();
}

void TerminalSession::Resized() {
  if (outputIsTerminal_) {
    // A terminal that had a size and reports none now has no room (a window shrunk to nothing);
    // one that never had a size has the size it was given.
    if (const auto size = sizedAtStart_ ? ReportedSize(output_fd_) : SizeOf(output_fd_)) {
      columns_ = size->columns;
      renderer_.SetTerminalSize(size->rows, size->columns);
    }
  }
  renderer_.Repaint();
}

bool TerminalSession::Stop(int signal) {
  const bool shown = taken_;
  // Before a stop the cursor goes below the screen, so the shell writes under it. A terminal
  // that does not read holds up the stop only briefly.
  stopping_ = true;
  GiveBack(shown && outputIsTerminal_ ? sequences::kBelowTheScreen : std::string_view());
  stopping_ = false;
  const bool stopped = SignalEvents::StopByDefault(signal);
  Take();
  Resized();
  return stopped;
}

void TerminalSession::Continued() {
  Take();
  Resized();
}

void TerminalSession::Ending() {
  ending_ = true;
  output_.SetWaitLimit(kEndingWait);
  if (keyboardOutput_) keyboardOutput_->SetWaitLimit(kEndingWait);
}

void TerminalSession::End() {
  if (ended_) return;
  ended_ = true;
  GiveBack();
}

}  // namespace platform
