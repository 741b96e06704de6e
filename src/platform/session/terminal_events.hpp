#pragma once
// What the key reader tells the terminal's session while it waits: the signals that concern the
// terminal and the answers to the start-up queries. The session implements it; the key reader
// takes it, so the two meet in one place.
#include <string_view>

namespace platform {

class TerminalEvents {
 public:
  // Bytes to the keyboard's terminal: the start-up queries.
  virtual void SendToKeyboard(std::string_view bytes) = 0;
  // The terminal was resized: the screen is repainted.
  virtual void Resized() = 0;
  // The program continues after a stop it did not make itself.
  virtual void Continued() = 0;
  // A stop signal: give the terminal back, stop, take it again; whether the program stopped.
  virtual bool Stop(int signal) = 0;
  // A termination signal arrived: the program ends next.
  virtual void Ending() = 0;
  // Whether the screen can no longer be written.
  virtual bool ScreenLost() const = 0;
  // The start-up queries' answers: the terminal has the kitty keyboard protocol (to be pushed),
  // it repeats any glyph for REP (the probe came back right, in time), it had this cursor style
  // (a DECSCUSR number), and it shows UTF-8 as bytes (the program cannot run there).
  virtual void UseKeyboardProtocol() = 0;
  virtual void RepeatProven() = 0;
  virtual void CursorStyleFound(int style) = 0;
  virtual void ShowsBytes() = 0;

 protected:
  ~TerminalEvents() = default;
};

}  // namespace platform
