#include "platform/session/key_reader.hpp"

#include "platform/output/control_sequences.hpp"
#include "platform/session/raw_mode.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include <poll.h>
#include <unistd.h>

namespace platform {
namespace {

using console::Key;

// Where the REP probe (sequences::kRepeatProbe) leaves the cursor on a terminal that repeats
// the glyph: three columns on. tmux repeats only ASCII, GNU screen ignores REP: both report
// column 2.
constexpr CursorPlace kRepeatedProbe{1, 4};

}  // namespace

KeyReader::KeyReader(int inputFd, bool inputIsTerminal, SignalEvents& signals, DecoderSettings settings,
                     TerminalEvents& session)
    : input_(inputFd),
      inputIsTerminal_(inputIsTerminal),
      signals_(signals),
      session_(session),
      decoder_(settings) {}

void KeyReader::Start(bool keyboardIsScreen, bool askCursorStyle) {
  if (!inputIsTerminal_) return;
  std::string queries{sequences::kKeyboardProtocolQuery};
  if (keyboardIsScreen) {
    if (askCursorStyle) queries += sequences::kCursorStyleQuery;
    decoder_.ExpectCursorReports(2);  // the probes'
    queries += sequences::kUtf8Probe;
    queries += sequences::kRepeatProbe;
  }
  queries += sequences::kDeviceAttributesRequest;
  answersDue_ = Clock::now() + kAnswerTime;
  session_.SendToKeyboard(queries);
}

Key KeyReader::WaitKey() {
  // The reader waits: it has just shown the screen.
  pauseDue_ = false;
  lastPause_ = Clock::now();
  for (;;) {
    if (const auto stop = Ending()) return *stop;
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return Key::CtrlBreak();
    const auto deadline = decoder_.Deadline();
    if (Pump(deadline ? MillisecondsUntil(*deadline) : -1)) lastPause_ = Clock::now();
  }
}

std::optional<Key> KeyReader::PollKey() {
  if (const auto stop = Ending()) return stop;
  if (keys_.empty() && !ended_) Pump(0);
  if (const auto stop = Ending()) return stop;
  if (keys_.empty()) lastPause_ = Clock::now();
  return TakeQueued();
}

std::optional<Key> KeyReader::TakeQueued() {
  if (keys_.empty()) return std::nullopt;
  // Until the reader waits, the queue looks empty: it shows the screen before it waits.
  if (pauseDue_ || Clock::now() - lastPause_ >= kFramePace) {
    pauseDue_ = true;
    return std::nullopt;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<Key> KeyReader::Ending() {
  if (terminatedBy_ == 0 && session_.ScreenLost()) {
    HandleSignals();  // a hang-up ends the program by its signal
    if (terminatedBy_ == 0) return Key::ScreenLost();
  }
  if (terminatedBy_ != 0) return Key::Terminated(terminatedBy_);
  return std::nullopt;
}

bool KeyReader::Pump(int timeoutMs) {
  std::array<pollfd, 2> fds{{{signals_.fd(), POLLIN, 0}, {ended_ ? -1 : input_, POLLIN, 0}}};
  int ready = ::poll(fds.data(), fds.size(), 0);
  const bool waited = ready == 0 && timeoutMs != 0;
  if (waited) ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0) return waited;  // EINTR: the caller looks again
  if ((fds[0].revents & POLLIN) != 0) HandleSignals();
  if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadInput();
  if (const auto deadline = decoder_.Deadline(); deadline && Clock::now() >= *deadline) {
    decoder_.Tick(Clock::now(), events_);
    TakeEvents();
  }
  return waited;
}

void KeyReader::ReadInput() {
  std::array<std::uint8_t, 4096> buffer{};
  const ssize_t n = ::read(input_, buffer.data(), buffer.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // A terminal read from the background: stopped as by SIGTTIN until the shell brings the
  // program back.
  if (n < 0 && errno == EIO && inputIsTerminal_ && !InForeground(input_) && session_.Stop(SIGTTIN))
    return;
  if (n <= 0) {
    // The end of redirected input, or a terminal that hung up (EIO).
    decoder_.Finish(events_);
    ended_ = true;
  } else {
    decoder_.Feed(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)), Clock::now(), events_);
  }
  TakeEvents();
}

void KeyReader::HandleSignals() {
  struct Actions final : SignalActions {
    KeyReader& reader;
    explicit Actions(KeyReader& r) : reader(r) {}
    void Interrupt() override { reader.keys_.push_back(Key::CtrlBreak()); }
    void Terminate(int signal) override {
      if (reader.terminatedBy_ != 0) return;
      reader.terminatedBy_ = signal;
      reader.session_.Ending();
    }
    void Stop(int signal) override {
      if (reader.terminatedBy_ == 0) reader.session_.Stop(signal);
    }
    void Resize() override { reader.session_.Resized(); }
    void Continue() override { reader.session_.Continued(); }
  } actions(*this);
  signals_.Dispatch(actions);
}

void KeyReader::TakeEvents() {
  for (const DecodedEvent& event : events_) {
    switch (event.kind) {
      case DecodedEvent::Kind::Key:
        keys_.push_back(event.key);
        break;
      case DecodedEvent::Kind::KittyFlags:
        if (protocolAnswered_ || attributesAnswered_) break;
        protocolAnswered_ = true;
        if (terminatedBy_ == 0) session_.UseKeyboardProtocol();
        break;
      case DecodedEvent::Kind::DeviceAttributes:
        if (attributesAnswered_) break;
        attributesAnswered_ = true;
        if (extraReport_ || reportsTaken_ != probeReports_.size()) break;  // answers not to be told apart
        // The REP probe's report in time and where a repeat leaves the cursor: anything else (a
        // late or a strange answer) leaves REP off.
        if (const auto& rep = probeReports_[1]; Clock::now() <= answersDue_ && rep.row == kRepeatedProbe.row &&
                                                rep.column == kRepeatedProbe.column)
          session_.RepeatProven();
        // Only a sure answer ends the program: no answer, or a strange one, is a UTF-8 terminal.
        if (Utf8AnswerAt(probeReports_[0]) == Utf8Answer::AsBytes && terminatedBy_ == 0)
          session_.ShowsBytes();
        break;
      case DecodedEvent::Kind::CursorPosition:  // answers only, while the start-up awaits them
        if (event.unasked || reportsTaken_ == probeReports_.size()) {
          extraReport_ = true;
        } else {
          probeReports_[reportsTaken_++] = CursorPlace{event.row, event.column};
        }
        break;
      case DecodedEvent::Kind::DeviceControl:  // while the start-up awaits its answers
        if (cursorStyleAnswered_ || attributesAnswered_) break;
        if (const auto style = CursorStyleAnswer(event.Text())) {
          cursorStyleAnswered_ = true;
          session_.CursorStyleFound(*style);
        }
        break;
    }
  }
  events_.clear();
}

}  // namespace platform
