#pragma once
// Keys from standard input, decoded from the terminal's bytes, with the signals that reach the
// program while it waits. Waiting is one poll() on the input and the signal descriptor; the
// only timeout is the decoder's, while a lone ESC may still begin a sequence. While keys keep
// arriving without a pause (a paste, endless redirected input), the queue looks empty at least
// every kFramePace, so the reader shows the screen as it does before every wait.
#include <array>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key.hpp"
#include "console/key_source.hpp"
#include "platform/input/key_decoder.hpp"
#include "platform/session/signals.hpp"
#include "platform/session/start_up_answers.hpp"
#include "platform/session/terminal_events.hpp"

namespace platform {

class KeyReader final : public console::KeySource {
 public:
  // `inputIsTerminal`: the input is the terminal itself, which is asked about its keyboard
  // protocol and where its cursor stands.
  KeyReader(int inputFd, bool inputIsTerminal, SignalEvents& signals, DecoderSettings settings, TerminalEvents& session);
  ~KeyReader() override = default;
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  // Asks the terminal whether it has the kitty keyboard protocol and, when it is also the
  // screen (`keyboardIsScreen`), whether it shows UTF-8, whether it repeats a glyph for REP
  // and (with `askCursorStyle`) which cursor style it has. Nothing waits for the answers: the
  // first frame goes out at once, and the answers are taken with the keys as they come (told
  // to the session); a REP probe answered later than kAnswerTime counts for nothing.
  void Start(bool keyboardIsScreen, bool askCursorStyle = false);

  console::Key WaitKey() override;
  std::optional<console::Key> PollKey() override;

  static constexpr std::chrono::milliseconds kAnswerTime{200};
  static constexpr std::chrono::milliseconds kFramePace{50};

 private:
  // One wait of at most `timeoutMs` (-1: until something happens) for input or a signal;
  // whether it had to wait (the keys paused).
  bool Pump(int timeoutMs);
  void ReadInput();
  void HandleSignals();
  void TakeEvents();
  // Why the program must stop now (a termination signal, the screen gone), if it must.
  std::optional<console::Key> Ending();
  // The next queued key, or none when the queue is empty or the reader is due to show a frame.
  std::optional<console::Key> TakeQueued();

  int input_;
  bool inputIsTerminal_;
  SignalEvents& signals_;
  TerminalEvents& session_;
  KeyDecoder decoder_;
  std::vector<DecodedEvent> events_;
  std::deque<console::Key> keys_;
  bool ended_ = false;
  int terminatedBy_ = 0;
  bool protocolAnswered_ = false;
  bool attributesAnswered_ = false;
  Clock::time_point answersDue_{};  // the REP probe's answer counts until then
  // When the keys last paused or the reader last waited (and showed the screen).
  Clock::time_point lastPause_ = Clock::now();
  bool pauseDue_ = false;
  // The probes' reports, in the order asked: the UTF-8 probe's, the REP probe's.
  std::array<CursorPlace, 2> probeReports_{};  // the first reportsTaken_ are the answers
  std::size_t reportsTaken_ = 0;
  bool extraReport_ = false;  // a third report before the attributes
  bool cursorStyleAnswered_ = false;
};

}  // namespace platform
