#pragma once
// Terminal bytes -> keys. A pure state machine: bytes and the time they arrived go in,
// keys and the terminal's replies to the start-up queries come out. No I/O.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/key.hpp"

namespace platform {

using Clock = std::chrono::steady_clock;

struct DecodedEvent {
  enum class Kind : std::uint8_t {
    Key,                // key holds the key
    KittyFlags,         // the terminal answered the keyboard-protocol query (CSI ? flags u)
    DeviceAttributes,   // the terminal answered the primary device attributes request (CSI ? ... c)
    CursorPosition,     // the terminal answered a cursor position report (CSI row ; col R)
  };
  Kind kind = Kind::Key;
  console::Key key{};
  int row = 0, column = 0;  // CursorPosition
  friend bool operator==(const DecodedEvent&, const DecodedEvent&) = default;
};

struct DecoderSettings {
  // The terminal's erase character (termios VERASE): that byte is Backspace (8), the other
  // of 8 and 127 is Ctrl+Backspace (127).
  std::uint8_t erase = 127;
};

class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kLoneEscape{50};

  explicit KeyDecoder(DecoderSettings settings = {});
  // Bytes that arrived at `now`; decoded events are appended to `out`.
  void Feed(std::span<const std::uint8_t> bytes, Clock::time_point now, std::vector<DecodedEvent>& out);
  // No byte arrived until `now`: a lone ESC pending for kLoneEscape becomes the Esc key.
  void Tick(Clock::time_point now, std::vector<DecodedEvent>& out);
  // When Tick must be called, while an ESC waits for its sequence; none otherwise.
  std::optional<Clock::time_point> Deadline() const;
  // The input ended: a pending lone ESC is Esc, a partial sequence is discarded.
  void Finish(std::vector<DecodedEvent>& out);

 private:
  DecoderSettings settings_;
  std::vector<std::uint8_t> pending_;
  Clock::time_point pendingSince_{};
  std::vector<std::uint8_t> utf8_;
};

}  // namespace platform
