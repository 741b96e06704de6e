#pragma once
// Standard output as the screen is written: without ever holding up the program's signals.
// A terminal that does not take its bytes (a frozen SSH client, XOFF, Scroll Lock) is waited
// for in poll() together with the urgent signals; when one of those arrives the rest of the
// frame is dropped, so the program can stop or end at once. The terminal is written through a
// description of its own, non-blocking, so the flags that the shell shares stay as they were.
#include <chrono>
#include <optional>
#include <string_view>

#include "platform/output/output_sink.hpp"
#include "platform/clock.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

class TerminalWriter final : public OutputSink {
 public:
  // `fd`: where the screen goes. `urgentFd`: readable while a signal waits that a frame must
  // give way to (-1: none).
  TerminalWriter(int fd, int urgentFd);

  // Writes the bytes, waiting for the terminal as long as it takes (or as the wait limit says)
  // unless an urgent signal arrives; what is left then is dropped.
  void Write(std::string_view bytes) override;
  // From now on each write waits at most `limit` for the terminal (none: without limit).
  void SetWaitLimit(std::optional<std::chrono::milliseconds> limit) { limit_ = limit; }
  // The error that made the screen unwritable (EIO, ENOSPC, EPIPE, ...); 0 while it can be
  // written. Once set, nothing more is written.
  int error() const { return error_; }
  // The descriptor the bytes go to (for the crash handler, whose writes never wait).
  int fd() const { return own_ ? own_.get() : fd_; }

 private:
  enum class Kind : unsigned char {
    Private,  // a non-blocking description of its own: waits happen in poll()
    Shared,   // the shared, blocking one: poll() first, then no more than the terminal surely takes
    Plain,    // a file or a device that never keeps a write waiting
  };
  // Whether the terminal has room again before the deadline and before an urgent signal.
  bool WaitForRoom(std::optional<Clock::time_point> deadline);

  int fd_;
  int urgent_;
  UniqueFd own_;
  Kind kind_ = Kind::Plain;
  std::optional<std::chrono::milliseconds> limit_;
  int error_ = 0;
};

}  // namespace platform
