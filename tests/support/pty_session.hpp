#pragma once
// The built program in a pseudo-terminal of a given size, its output read into a terminal
// emulator. Every wait is bounded, and the first wait of a session that times out fails the
// test with the screen it saw: the session is then failed, and every later wait returns at
// once, so a broken program costs one timeout, not one for each wait. A session still running
// at the end is killed.
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include "platform/unique_fd.hpp"
#include "support/vterm_screen.hpp"

namespace testing_support {

using namespace std::chrono_literals;

class PtySession;

// What the program's standard input or output is, when not the terminal.
struct Stream {
  enum class Kind { Terminal, Closed, File, Pipe };
  Kind kind = Kind::Terminal;
  std::string path;  // File: opened for reading (input) or writing (output)

  static Stream Closed() { return {Kind::Closed, {}}; }
  static Stream File(std::string path) { return {Kind::File, std::move(path)}; }
  // Output only: a pipe whose reading end the session reads into its emulator like the
  // terminal, until CloseOutputPipe.
  static Stream Pipe() { return {Kind::Pipe, {}}; }
};

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // The pty reports no size (0x0, as a serial line); the emulator is still rows x columns.
  bool unsized = false;
  // The environment of the program, besides TERM=xterm-256color and PATH (a TERM here wins).
  // Without an XDG_STATE_HOME or HOME here, the program gets a state folder of its own, removed
  // with the session.
  std::vector<std::string> environment;
  // When set, standard input is a pipe holding these bytes (then closed), not the terminal.
  std::optional<std::string> redirectedInput;
  // The pipe stays open after those bytes, as one fed by a slower program: Send writes to it
  // and EndInput closes it.
  bool keepInputOpen = false;
  // Standard input and output otherwise (redirectedInput wins over input).
  Stream input;
  Stream output;
  // RLIMIT_FSIZE of the program, when set.
  std::optional<rlim_t> fileSizeLimit;
  // RLIMIT_NOFILE and RLIMIT_STACK (bytes) of the program, when set.
  std::optional<rlim_t> descriptorLimit;
  std::optional<rlim_t> stackLimit;
  // Keys typed into the terminal before the program starts (the terminal has taken them in its
  // own modes when the program starts).
  std::string typedAhead;
  std::string binary = TALLY_BINARY;
  // Whether output() keeps every byte (a flood of output need not be kept).
  bool recordOutput = true;
  // Answer the kitty keyboard-protocol query, as a terminal that has the protocol does
  // (the emulator itself answers only the device attributes and cursor position).
  bool keyboardProtocol = false;
  // The terminal's answers to the program's queries reach it this much later (a slow link).
  std::chrono::milliseconds answerDelay{0};
  // The answers arrive a byte at a time, 10 ms apart (a link that splits them).
  bool answersSplit = false;
  // Whether the terminal answers the request for its cursor style (DECRQSS); the emulator
  // does, one without it ignores the request.
  bool answersCursorStyle = true;
  // What the terminal was set to before the program started (its cursor style, say).
  std::string terminalSetUp;
  // The terminal shows each byte as a character of its own (no UTF-8).
  bool showsBytes = false;
  // The terminal's erase character (the byte its Backspace key sends), when not the default.
  std::optional<cc_t> erase;
  // The terminal fills erased cells with the default colours, not the pen's (as GNU screen).
  bool defaultColorErase = false;
  // Models a terminal that differs from the emulator: the program's output passes through
  // this before the emulator sees it (output() still records the bytes as written).
  std::function<std::string(std::string_view)> terminalFilter;
  // What the terminal does when the program asks it for a size (CSI 8 ; rows ; columns t);
  // unset, the request is ignored, as most terminals do by default.
  std::function<void(PtySession&, int rows, int columns)> onSizeRequest;
  // The program runs under a shell with job control: the shell leads the terminal's session,
  // the program is the foreground process group, and when it stops the shell takes the
  // terminal back (WaitForStop) until it is continued (ContinueInForeground/InBackground).
  bool jobControl = false;
  // With job control: the program starts in the background (as with `&`).
  bool startInBackground = false;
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
  // The terminal reports this size to the program (SIGWINCH included) and stays the size it is:
  // a terminal that lies about its size, or one shrunk to 0x0.
  void ReportSize(int rows, int columns);
  // The terminal stops reading the program's output (a frozen client: its buffer fills up),
  // and reads it again.
  void StopReading() { reading_ = false; }
  void ResumeReading() { reading_ = true; }
  // The terminal stops taking output at all (XOFF, Scroll Lock), and takes it again.
  void SuspendOutput();
  void ResumeOutput();
  // Closes the reading end of the output pipe.
  void CloseOutputPipe();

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
  // Whether the program is still running after `period`, reading its output all the while.
  // Not a wait for something to happen: it never fails the session.
  bool StillRunningAfter(std::chrono::milliseconds period);

  // With job control: until the program has stopped; the stop signal, none when it did not.
  std::optional<int> WaitForStop(std::chrono::milliseconds timeout = 5s);
  // The shell continues the stopped program as `fg` does (the foreground again) or as `bg`.
  void ContinueInForeground();
  void ContinueInBackground();

  // How many bytes of input wait in the terminal, typed but not read by anyone.
  int UnreadInput() const;

  // The terminal's modes as the slave side has them now.
  termios Modes() const;
  void SetModes(const termios& modes);
  const termios& modesAtStart() const { return modesAtStart_; }

  VtermScreen& screen() { return screen_; }
  const std::string& errorOutput() const { return errorOutput_; }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  // The processor time the program used (user and system), once it has ended.
  std::optional<std::chrono::microseconds> cpuTime() const { return cpuTime_; }
  // The program's resident memory now, in kilobytes (0 when it cannot be read).
  long ResidentKilobytes() const;
  // Whether a wait of this session has timed out.
  bool failed() const { return failed_; }
  // The screen, the cursor and what the program wrote to standard error: for failure messages.
  std::string Describe() const;

 private:
  void StartShell(const PtyOptions& options);
  void Pump(std::chrono::milliseconds timeout);
  void Read(int fd);
  void SendDueAnswers();
  void AnswerSizeRequests();
  std::optional<ExitStatus> Reap();
  void Fail(std::chrono::milliseconds waited);

  VtermScreen screen_;
  int rows_;
  int columns_;
  platform::UniqueFd master_;
  platform::UniqueFd slave_;
  platform::UniqueFd errors_;
  platform::UniqueFd input_;       // the open input pipe's writing end
  platform::UniqueFd outputPipe_;  // the output pipe's reading end
  platform::UniqueFd shellEvents_;
  platform::UniqueFd shellCommands_;
  termios modesAtStart_{};
  pid_t pid_ = -1;    // the program
  pid_t shell_ = -1;  // with job control: the shell, the child of this process
  std::optional<ExitStatus> status_;
  std::optional<int> stoppedBy_;
  std::optional<std::chrono::microseconds> cpuTime_;
  std::string errorOutput_;
  std::string output_;
  std::size_t sizeRequestsSeen_ = 0;  // where in output_ the next size request is looked for
  bool keyboardProtocol_;
  std::chrono::milliseconds answerDelay_;
  bool answersSplit_;
  bool answersCursorStyle_;
  // Answers held back by answerDelay, with the time each is due.
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> heldAnswers_;
  bool recordOutput_;
  bool reading_ = true;
  bool failed_ = false;
  std::function<std::string(std::string_view)> terminalFilter_;
  std::function<void(PtySession&, int, int)> onSizeRequest_;
  std::filesystem::path privateState_;
};

// Whether two sets of terminal modes are the same, as `stty -g` would print them.
bool SameModes(const termios& a, const termios& b);

}  // namespace testing_support
