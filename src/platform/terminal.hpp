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
};

// The size of the terminal behind `fd`, if it is one.
std::optional<TerminalSize> SizeOf(int fd);

// The start-up message for a terminal too small for the screen; none when it is big enough.
std::optional<std::string> SizeProblem(TerminalSize size);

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
