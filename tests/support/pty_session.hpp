#pragma once
// The built program in a pseudo-terminal of a given size, its output read into a terminal
// emulator. Every wait is bounded; a session still running at the end is killed.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

#include "platform/unique_fd.hpp"
#include "support/vterm_screen.hpp"

namespace testing_support {

using namespace std::chrono_literals;

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // The environment of the program, besides TERM=xterm-256color and PATH (a TERM here wins).
  std::vector<std::string> environment;
  // When set, standard input is a pipe holding these bytes (then closed), not the terminal.
  std::optional<std::string> redirectedInput;
  // The pipe stays open after those bytes, as one fed by a slower program: Send writes to it
  // and EndInput closes it.
  bool keepInputOpen = false;
  std::string binary = TALLY_BINARY;
  // Answer the kitty keyboard-protocol query, as a terminal that has the protocol does
  // (the emulator itself answers only the device attributes and cursor position).
  bool keyboardProtocol = false;
  // The terminal's erase character (the byte its Backspace key sends), when not the default.
  std::optional<cc_t> erase;
  // Models a terminal that differs from the emulator: the program's output passes through
  // this before the emulator sees it (output() still records the bytes as written).
  std::function<std::string(std::string_view)> terminalFilter;
};

struct ExitStatus {
  bool exited = false;  // returned from main or called exit
  int code = 0;
  bool signaled = false;  // ended by a signal
  int signal = 0;
};

class PtySession {
 public:
  explicit PtySession(PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Keys to the program's standard input: the terminal, or the open input pipe.
  void Send(std::string_view bytes);
  // Closes the open input pipe: the program meets the end of its input.
  void EndInput();
  void Signal(int signal);
  // Gives the terminal a new size, as a window resize does (the program gets SIGWINCH).
  void Resize(int rows, int columns);

  // Reads output until `done` holds or `timeout` passes; whether it held.
  bool WaitUntil(const std::function<bool(const VtermScreen&)>& done, std::chrono::milliseconds timeout = 5s);
  bool WaitForText(int row, std::string_view text, std::chrono::milliseconds timeout = 5s);
  // Until the program waits for a key (its cursor is shown).
  bool WaitForInput(std::chrono::milliseconds timeout = 5s);
  // Until the program waits for a key with its cursor at this cell.
  bool WaitForInputAt(int row, int column, std::chrono::milliseconds timeout = 5s);
  // Until the main menu waits for its selection at row 3, column 2, its bar on row 25.
  bool WaitForMainMenu(std::chrono::milliseconds timeout = 5s);
  // Enter at the title screen, then WaitForMainMenu.
  bool PassTitleScreen(std::chrono::milliseconds timeout = 5s);
  // Until the program ends; none when it did not end in time.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = 5s);
  // Answers a key prompt. Keys that arrive before its wait begins are discarded, and nothing
  // shows when that is, so the key is pressed again until the program ends, as a user would.
  std::optional<ExitStatus> PressUntilExit(std::string_view key, std::chrono::milliseconds timeout = 5s);

  // The terminal's modes as the slave side has them now.
  termios Modes() const;
  void SetModes(const termios& modes);
  const termios& modesAtStart() const { return modesAtStart_; }

  VtermScreen& screen() { return screen_; }
  const std::string& errorOutput() const { return errorOutput_; }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  void Pump(std::chrono::milliseconds timeout);

  VtermScreen screen_;
  platform::UniqueFd master_;
  platform::UniqueFd slave_;
  platform::UniqueFd errors_;
  platform::UniqueFd input_;  // the open input pipe's writing end
  termios modesAtStart_{};
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  std::string errorOutput_;
  std::string output_;
  bool keyboardProtocol_;
  std::function<std::string(std::string_view)> terminalFilter_;
};

// Whether two sets of terminal modes are the same, as `stty -g` would print them.
bool SameModes(const termios& a, const termios& b);

}  // namespace testing_support
