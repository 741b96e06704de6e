#pragma once
// Terminal bytes -> keys. A pure state machine: bytes and the time they arrived go in,
// keys and the terminal's replies to the start-up queries come out. No I/O.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"
#include "platform/clock.hpp"
#include "platform/input/decoded_event.hpp"
#include "platform/input/key_tables.hpp"

namespace platform {

// The bytes a terminal sends for a key, as its terminfo entry names them.
struct KeyString {
  std::string bytes;
  keys::KeyRef key;
};

struct DecoderSettings {
  // The terminal's erase character (termios VERASE): that byte is Backspace (8), the other
  // of 8 and 127 is Ctrl+Backspace (127).
  std::uint8_t erase = 127;
  // The keys come from no terminal (a pipe, a file): a line feed ends a line as Enter does,
  // and a CR LF pair is one Enter.
  bool lineFeedIsEnter = false;
  // The terminal's own key strings: where one is the same sequence as a key of the built-in
  // table, the terminal's meaning wins (PuTTY's SCO function keys, for one).
  std::vector<KeyString> keyStrings{};
};

class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kLoneEscape{50};
  // A string the terminal has begun to send (DCS, OSC, ...) waits longer for its next byte: an
  // answer that arrives in pieces over a slow link is still swallowed whole.
  static constexpr std::chrono::milliseconds kStringPause{500};

  explicit KeyDecoder(DecoderSettings settings = {});
  // Bytes that arrived at `now`; decoded events are appended to `out`.
  void Feed(std::span<const std::uint8_t> bytes, Clock::time_point now, std::vector<DecodedEvent>& out);
  // No byte arrived until `now`: a lone ESC pending for kLoneEscape becomes the Esc key (ESC O
  // alone Alt+O); a sequence that stalled as long after its last byte is dropped, a string
  // after kStringPause.
  void Tick(Clock::time_point now, std::vector<DecodedEvent>& out);
  // When Tick must be called, while an ESC waits for its sequence; none otherwise.
  std::optional<Clock::time_point> Deadline() const;
  // The input ended: a pending lone ESC is Esc, a partial sequence is discarded.
  void Finish(std::vector<DecodedEvent>& out);
  // The terminal was asked for its cursor position `count` times, and for its device
  // attributes after that: until the attributes answer, every position report is an answer
  // (those beyond `count` marked unasked), never a key. Any other CSI 1 ; m R is xterm's F3
  // with Shift, Ctrl or Alt. Meanwhile a device control string that ends is an event with
  // its body (the answer to a status request), not dropped.
  void ExpectCursorReports(int count);

 private:
  // The longest sequence kept, ESC included; a longer one is skipped to its final byte.
  static constexpr std::size_t kMaxSequence = 32;
  // The longest string (DCS, OSC, APC, PM, SOS) skipped to its terminator. A longer run of
  // bytes without a pause is no terminal's answer but typing (a paste after Alt+Shift+P, say):
  // the string is dropped there and what follows is read as keys.
  static constexpr std::size_t kMaxString = 2048;
  enum class State : std::uint8_t {
    Ground,
    Escape,         // ESC: a sequence or Alt+key follows, or it is the Esc key
    Csi,            // ESC [ and parameter or intermediate bytes
    Ss3,            // ESC O and parameter bytes
    LinuxFunction,  // ESC [ [
    Overlong,       // a sequence too long to keep, skipped to its final byte
    String,         // ESC P, ESC ], ESC _, ESC ^ or ESC X and the string's bytes, read and dropped
    StringEscape,   // an ESC in a string: ST (ESC \) ends it, anything else breaks it off
  };
  // Whether the terminal has the kitty keyboard protocol, as its start-up answers tell.
  enum class Protocol : std::uint8_t { NotYetKnown, Present, Absent };

  void Step(std::uint8_t byte, Clock::time_point now, std::vector<DecodedEvent>& out);
  // `afterReturn`: the byte before was a CR.
  void Ground(std::uint8_t byte, bool afterReturn, std::vector<DecodedEvent>& out);
  void Utf8(std::uint8_t byte, std::vector<DecodedEvent>& out);
  void Escape(std::uint8_t byte, std::vector<DecodedEvent>& out);
  void Collect(std::uint8_t byte);
  // The sequence of `kind` (Csi, Ss3 or LinuxFunction) ended with `final`: an answer, one of
  // the terminal's key strings, or a key of the built-in table.
  void Complete(State kind, std::uint8_t final, std::vector<DecodedEvent>& out);
  // The key string that is ESC, `prefix`, the collected sequence and `final`, if there is one.
  const KeyString* FindKeyString(std::string_view prefix, std::span<const std::uint8_t> body, std::uint8_t final) const;
  // The modifiers of the ESC before the sequence just ended (kAlt or none); the prefix is used up.
  std::uint8_t AltPrefix();
  // A pending ESC or sequence gets no further byte: decides what it was.
  void Expire(std::vector<DecodedEvent>& out);
  // A byte of a string, or of the ESC in it.
  void StringByte(std::uint8_t byte, bool afterReturn, std::vector<DecodedEvent>& out);
  // Takes note of what the terminal's answers (appended to `out` from `first` on) say about it.
  void NoteAnswers(const std::vector<DecodedEvent>& out, std::size_t first);

  DecoderSettings settings_;
  State state_ = State::Ground;
  std::array<std::uint8_t, kMaxSequence> sequence_{};  // the bytes after ESC [ or ESC O
  std::size_t sequenceLength_ = 0;
  bool altPrefix_ = false;  // an ESC came before the pending one: Alt with the key that follows
  bool overlongAnswer_ = false;  // the overlong sequence is an answer (CSI ? ...)
  bool afterReturn_ = false;     // the last byte was CR: a line feed after it is no second Enter
  std::uint8_t stringIntroducer_ = 0;  // the byte after ESC that began the string
  std::size_t stringLength_ = 0;       // the string's bytes so far
  Protocol protocol_ = Protocol::NotYetKnown;
  AwaitedAnswers awaited_;
  Clock::time_point pendingSince_{};  // when the last byte of the pending sequence arrived
  // A multi-byte UTF-8 character being read.
  char32_t utf8Value_ = 0;
  std::uint8_t utf8Missing_ = 0, utf8Length_ = 0;
  bool utf8Discard_ = false;  // typed with Alt: the character is no key
  // The device control string being read while the answers are awaited (their only one:
  // DECRQSS's).
  DecodedEvent deviceControl_{.kind = DecodedEvent::Kind::DeviceControl};
  bool deviceControlOverlong_ = false;
};

}  // namespace platform
