#pragma once
// The terminal the program runs in: its raw mode, given back exactly as it was found, its size
// and the size it must at least have.
#include <cstdint>
#include <optional>
#include <string>

#include <termios.h>

namespace platform {

inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 25;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The size of the terminal behind `fd`, if it is one. A terminal that knows no size (0x0: a
// serial line, a pty nobody sized) has the size LINES and COLUMNS name, else 80x25.
std::optional<TerminalSize> SizeOf(int fd);
// The same rule for a size as the terminal reports it, with the environment's values.
TerminalSize KnownSize(TerminalSize reported, const char* lines, const char* columns);

bool LargeEnough(TerminalSize size);
// The window-size request that asks the terminal to grow to the screen's size, keeping a
// larger dimension as it is.
std::string GrowRequest(TerminalSize size);
// The start-up message for a terminal too small for the screen: what is needed, what this
// terminal has, and how to get there.
std::string SizeProblem(TerminalSize size);

// Whether the program's process group is the terminal's foreground group (true when `fd` is
// not its controlling terminal: there is no job control to wait for).
bool InForeground(int fd);

class RawMode {
 public:
  // Saves the settings of the terminal behind `fd` and switches it to raw mode. Does
  // nothing when `fd` is no terminal.
  explicit RawMode(int fd);
  ~RawMode();  // Restore()
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return saved_.has_value(); }
  int fd() const { return fd_; }
  // The settings found at start (for the crash handler and the erase key).
  const std::optional<termios>& saved() const { return saved_; }
  // The erase character of the saved settings: the byte the Backspace key sends.
  std::uint8_t EraseByte() const;

  // Raw mode again, after a stop and continue (the shell may have reset the modes).
  void Reenter();
  // The saved settings back, exactly; idempotent.
  void Restore();

 private:
  int fd_;
  std::optional<termios> saved_;
  bool raw_ = false;
};

}  // namespace platform
