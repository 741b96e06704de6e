#pragma once
// The keyboard queue as the program reads it: soft texts of the function keys, their
// expansion across reads, NextKey and PollKey.
#include <array>
#include <optional>

#include "console/key.hpp"
#include "console/key_source.hpp"
#include "console/text.hpp"

namespace console {

class Keyboard {
 public:
  explicit Keyboard(KeySource& source);

  // The next key: the next byte of a soft text being typed, else the next key from the
  // queue. Keys without a character that are not listed are discarded. Without waiting,
  // returns none when nothing is waiting (or an unlisted key was discarded).
  std::optional<Key> NextKey(bool wait);
  // Whether a key (or a soft-text byte) waits, without taking it.
  bool KeyWaiting();
  // Nothing, one byte, or 0 and a scan code; Ctrl+Break is dropped, and a typed character the
  // program cannot hold is nothing.
  Text PollKey();
  // n is 1 to 12; keeps the first 15 bytes.
  void DefineSoftKey(int n, const Text& text);
  const std::array<Text, 12>& softTexts() const { return softTexts_; }
  // Waits for one key press of any kind, known to the editor or not, and drops it.
  void WaitAnyKey();
  // Throws away every key waiting in the queue and any soft text being typed.
  void DiscardWaiting();

 private:
  KeySource& source_;
  std::array<Text, 12> softTexts_{};
  Text expansion_;
  std::size_t expansionNext_ = 0;
  std::optional<Key> peeked_;
};

}  // namespace console
