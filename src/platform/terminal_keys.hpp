#pragma once
// Keys from standard input, decoded from the terminal's bytes, with the signals that reach the
// program while it waits. Waiting is one poll() on the input and the signal descriptor; the
// only timeout is the decoder's, while a lone ESC may still begin a sequence.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/key.hpp"
#include "console/key_source.hpp"
#include "platform/key_decoder.hpp"
#include "platform/signals.hpp"

namespace platform {

struct CursorPlace {
  int row = 1;
  int column = 1;
};

// What the terminal told about itself at the start.
struct StartReport {
  std::optional<CursorPlace> cursor;  // where its cursor stood
  bool repeatProven = false;          // it repeats a glyph for REP (CSI n b)
};

class TerminalKeys final : public console::KeySource {
 public:
  struct Hooks {
    std::function<void()> repaint;  // the terminal was resized
    std::function<void()> resume;   // the program continues after a stop
  };

  // `inputIsTerminal`: the input is the terminal itself, which is asked about its keyboard
  // protocol and where its cursor stands.
  TerminalKeys(int inputFd, bool inputIsTerminal, SignalEvents& signals, DecoderSettings settings, Hooks hooks);
  ~TerminalKeys() override;  // End()
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Asks the terminal whether it has the kitty keyboard protocol (turned on if so), where
  // its cursor is and whether it repeats a glyph for REP, waiting at most kQueryWait for the
  // answers. Keys typed meanwhile are kept.
  StartReport Start();
  // Turns the keyboard protocol off again; idempotent.
  void End();
  bool keyboardProtocolOn() const { return protocolOn_; }

  console::Key WaitKey() override;
  std::optional<console::Key> PollKey() override;

  static constexpr std::chrono::milliseconds kQueryWait{200};

 private:
  // One wait of at most `timeoutMs` (-1: until something happens) for input or a signal.
  void Pump(int timeoutMs);
  void ReadInput();
  void HandleSignals();
  void TakeEvents();

  int input_;
  bool inputIsTerminal_;
  SignalEvents& signals_;
  Hooks hooks_;
  KeyDecoder decoder_;
  std::vector<DecodedEvent> events_;
  std::deque<console::Key> keys_;
  bool ended_ = false;
  int terminatedBy_ = 0;
  bool protocolAnswered_ = false;
  bool attributesAnswered_ = false;
  bool protocolOn_ = false;
  std::optional<CursorPlace> cursorReport_;
  std::optional<CursorPlace> probeReport_;
  bool extraReport_ = false;  // a third report before the attributes
};

}  // namespace platform
