#pragma once
// The program's hold on its terminal, from taking it over to giving it back: raw mode, the
// size the screen needs, the keyboard's modes (cursor keys normal, keypad numeric, the
// keyboard protocol pushed when the terminal has it), the screen's output and renderer, and
// the one sequence of bytes that gives the keyboard back, on the normal end, before a stop and
// from the crash handler alike. The renderer gives back its own part (colours, scroll region,
// cursor place, shape and visibility).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output/renderer.hpp"
#include "platform/session/signals.hpp"
#include "platform/session/raw_mode.hpp"
#include "platform/session/terminal_events.hpp"
#include "platform/session/terminal_size.hpp"
#include "platform/output/terminal_writer.hpp"

namespace platform {

struct SessionStart {
  // Why the program cannot run in this terminal (it is too small); the terminal is then left
  // as it was found.
  std::optional<std::string> refusal;
  // A termination signal that came while the terminal was being taken over.
  int signal = 0;
};

class TerminalSession final : public TerminalEvents {
 public:
  // How long a terminal that is too small gets to grow when asked.
  static constexpr std::chrono::milliseconds kGrowWait{300};
  // How long giving the terminal back waits for it to take the bytes, and how long any write
  // waits once a termination signal has come, or while the program stops: a terminal that does
  // not read cannot hold up the end or the stop beyond a few of these.
  static constexpr std::chrono::milliseconds kGiveBackWait{1000};
  static constexpr std::chrono::milliseconds kEndingWait{40};
  // How long a terminal that shows bytes gets to answer a last cursor report request before
  // it is given back (see GiveBack).
  static constexpr std::chrono::milliseconds kLastAnswerWait{500};

  TerminalSession(SignalEvents& signals, int inputFd, int outputFd, ColorMode mode, CursorStyle cursorStyle);
  ~TerminalSession();  // End()
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Raw mode, once the program runs in the foreground. A terminal smaller than 80x24 is asked
  // to grow to the screen's size and given kGrowWait to do so; at every way out it is then
  // asked for the size it had.
  SessionStart Begin();
  // The keyboard's modes: cursor keys normal, keypad numeric.
  void TakeKeyboard();
  // The terminal has the keyboard protocol: it is pushed, now and after every stop.
  void UseKeyboardProtocol() override;
  // The terminal repeats a glyph for REP: the renderer uses it.
  void RepeatProven() override { renderer_.SetRepeat(true); }

  Renderer& renderer() { return renderer_; }
  bool inputIsTerminal() const { return inputIsTerminal_; }
  bool outputIsTerminal() const { return outputIsTerminal_; }
  // The keyboard's terminal is the screen's: what it tells of its screen is about this screen.
  bool keyboardIsScreen() const { return inputIsTerminal_ && !keyboardOutput_; }
  // The byte the terminal's Backspace key sends.
  std::uint8_t EraseByte() const;

  // The terminal has a new size: the screen is repainted.
  void Resized() override;
  // A stop signal: the terminal is given back and the program stopped by the signal; once it is
  // continued in the foreground, it takes the terminal again and repaints. Whether it stopped.
  bool Stop(int signal) override;
  // Continued without a stop of its own (SIGSTOP from outside): raw mode, the keyboard's modes
  // and the screen again.
  void Continued() override;
  // A termination signal arrived: no write waits long for the terminal any more.
  void Ending() override;
  // The error that made the screen unwritable; 0 while it can be written.
  int outputError() const { return output_.error(); }
  bool ScreenLost() const override { return outputError() != 0 || showsBytes_; }
  // Gives the terminal back; idempotent.
  void End();

  // The terminal answered that it had this cursor style (a DECSCUSR number): every way out
  // gives back that one.
  void CursorStyleFound(int style) override;
  // Whether to ask the terminal for its cursor style (it has DECSCUSR).
  bool asksCursorStyle() const { return cursorStyle_ == CursorStyle::Decscusr; }
  // The terminal shows UTF-8 as bytes: the program cannot run in it. It ends as for a lost
  // screen, and giving the terminal back clears what it showed.
  void ShowsBytes() override { showsBytes_ = true; }
  bool showsBytes() const { return showsBytes_; }
  // The terminal's width as last known (for what is written on standard error).
  int columns() const { return columns_; }

  // Bytes to the keyboard's terminal (its queries), written as the screen is.
  void SendToKeyboard(std::string_view bytes) override;

  // The bytes that give the keyboard back: the keyboard protocol popped when it is pushed.
  std::string KeyboardRestoreBytes() const;

 private:
  void Take();
  // `last`: bytes that go out last, within the same wait limit (where the cursor goes).
  void GiveBack(std::string_view last = {});
  void WriteKeyboardModes();
  TerminalWriter& keyboardOutput() { return keyboardOutput_ ? *keyboardOutput_ : output_; }
  void ArmCrash() const;
  // The window's size from before it grew for the program, asked for again.
  void GiveBackSize();
  int rawFd() const;

  SignalEvents& signals_;
  int input_;
  int output_fd_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  CursorStyle cursorStyle_;
  TerminalWriter output_;
  // The keyboard's terminal when it is not the screen's.
  std::optional<TerminalWriter> keyboardOutput_;
  Renderer renderer_;
  std::optional<RawMode> raw_;
  // The size the terminal had before it grew on the program's request.
  std::optional<TerminalSize> grownFrom_;
  // The terminal reported a size at start (it is no serial line that knows none).
  bool sizedAtStart_ = false;
  int columns_ = kMinimumColumns;
  std::optional<int> cursorFound_;
  bool showsBytes_ = false;
  bool taken_ = false;
  bool ended_ = false;
  bool ending_ = false;
  bool stopping_ = false;
  bool keyboardTaken_ = false;
  bool protocolWanted_ = false;
  bool protocolPushed_ = false;
};

}  // namespace platform
