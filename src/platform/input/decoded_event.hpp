#pragma once
// What the key decoder gives: keys, and the terminal's answers to the start-up queries.
#include <array>
#include <cstdint>
#include <string_view>

#include "console/key.hpp"

namespace platform {

struct DecodedEvent {
  enum class Kind : std::uint8_t {
    Key,                // key holds the key
    KittyFlags,         // the terminal answered the keyboard-protocol query (CSI ? flags u)
    DeviceAttributes,   // the terminal answered the primary device attributes request (CSI ? ... c)
    CursorPosition,     // the terminal answered a cursor position request (CSI row ; col R)
                        // while the start-up answers were awaited (KeyDecoder::ExpectCursorReports)
    DeviceControl,      // a device control string (ESC P ... ST) while the start-up answers were
                        // awaited: an answer to a status request (DECRQSS); text holds its body
  };
  static constexpr std::size_t kTextSize = 24;  // a longer string is no answer the program asked for
  Kind kind = Kind::Key;
  console::Key key{};
  int row = 0, column = 0;  // CursorPosition
  bool unasked = false;     // CursorPosition: one more than the reports asked for
  int flags = 0;            // KittyFlags: the protocol's flags now in force
  std::array<char, kTextSize> text{};  // DeviceControl: the bytes between ESC P and ST
  std::uint8_t textLength = 0;
  std::string_view Text() const { return {text.data(), textLength}; }
  friend bool operator==(const DecodedEvent&, const DecodedEvent&) = default;
};

// The start-up answers a terminal owes: position reports are answers until the device
// attributes answer, which the terminal sends last.
struct AwaitedAnswers {
  bool awaiting = false;
  int reportsDue = 0;  // position reports asked for and not answered yet
};

}  // namespace platform
