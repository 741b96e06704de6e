/*
 * Turns the keys of a KeySource into what the program reads, replacing a function key by its soft
 * text and dropping keys the program does not know. NextKey takes bytes of an unfinished expansion
 * first, then the key KeyWaiting set aside in peeked_, then the source. StopIfEnding sees every
 * key as it leaves the source, before it can be dropped.
 */
#include "console/keyboard.hpp"

#include <algorithm>

#include "console/program_stop.hpp"

namespace console {

namespace {

constexpr std::size_t kSoftTextLength = 15;

// F1..F10 and F11, F12 as indexes into the soft texts.
std::optional<std::size_t> SoftKeyIndex(const Key& key) {
  if (key.kind != Key::Kind::ScanCode) return std::nullopt;
  if (key.code >= scan::F1 && key.code <= scan::F10) return key.code - scan::F1;
  // F11 is code 133, not 69, so it cannot share the subtraction that maps 59..68 to 0..9.
  if (key.code == scan::F11) return 10;
  if (key.code == scan::F12) return 11;
  return std::nullopt;
}

// What the program knows is decided here, for every key source: the others pass any code.
bool Discarded(const Key& key) {
  return key.kind == Key::Kind::Unlisted || (key.kind == Key::Kind::ScanCode && !scan::IsListed(key.code));
}

}  // namespace

Keyboard::Keyboard(KeySource& source) : source_(source) {}

std::optional<Key> Keyboard::NextKey(bool wait) {
  if (expansionNext_ < expansion_.size()) {
    const auto byte = static_cast<std::uint8_t>(expansion_[expansionNext_++]);
    if (expansionNext_ == expansion_.size()) {
      expansion_.clear();
      expansionNext_ = 0;
    }
    return Key::Char(byte);
  }
  for (;;) {
    std::optional<Key> key;
    if (peeked_) {
      key = peeked_;
      peeked_.reset();
    } else {
      key = wait ? std::optional<Key>(source_.WaitKey()) : source_.PollKey();
    }
    if (!key) return std::nullopt;
    StopIfEnding(*key);
    if (Discarded(*key)) {
      if (wait) continue;
      // A poll gives up here even if a known key is queued behind the discarded one.
      return std::nullopt;
    }
    if (const auto index = SoftKeyIndex(*key); index && !softTexts_[*index].empty()) {
      expansion_ = softTexts_[*index];
      expansionNext_ = 0;
      // Recurses once at most: the expansion is not empty now, so its first byte returns at once.
      return NextKey(wait);
    }
    return key;
  }
}

bool Keyboard::KeyWaiting() {
  if (expansionNext_ < expansion_.size() || peeked_) return true;
  // A key that a read would discard does not count: the reader would wait after all.
  while (const std::optional<Key> key = source_.PollKey()) {
    StopIfEnding(*key);
    if (!Discarded(*key)) {
      // Kept unexpanded; NextKey looks up the soft text when it takes the key.
      peeked_ = key;
      return true;
    }
  }
  return false;
}

Text Keyboard::PollKey() {
  for (;;) {
    const std::optional<Key> key = NextKey(false);
    if (!key) return {};
    switch (key->kind) {
      case Key::Kind::Break: continue;
      case Key::Kind::Untypable: return {};  // as a key the program does not know
      case Key::Kind::Character: return Text(1, static_cast<char>(key->code));
      // F1 without a soft text gives the bytes 0 and 59.
      default: return Text{'\0', static_cast<char>(key->code)};
    }
  }
}

void Keyboard::DefineSoftKey(int n, const Text& text) {
  if (n < 1 || n > static_cast<int>(softTexts_.size())) return;
  // An empty text ends the expansion, and the key then arrives as its scan code.
  softTexts_[static_cast<std::size_t>(n - 1)] = text.substr(0, kSoftTextLength);
}

void Keyboard::WaitAnyKey() {
  if (peeked_) {
    // KeyWaiting has already passed this key through StopIfEnding.
    peeked_.reset();
    return;
  }
  StopIfEnding(source_.WaitKey());
}

void Keyboard::DiscardWaiting() {
  expansion_.clear();
  expansionNext_ = 0;
  peeked_.reset();
  while (const std::optional<Key> key = source_.PollKey()) StopIfEnding(*key);
}

}  // namespace console
