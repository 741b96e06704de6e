#pragma once
// The terminal's line settings: raw mode, given back exactly as it was found, and whether the
// program holds the terminal's foreground.
#include <cstdint>
#include <optional>

#include <termios.h>

namespace platform {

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
