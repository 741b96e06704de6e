#pragma once
// What the terminal's key sequences mean: which key a sequence names, and which program key
// that key gives with its modifiers. Data only; the decoder's state machine is elsewhere.
#include <cstdint>
#include <optional>

#include "console/key.hpp"

namespace platform::keys {

// A key of the terminal's keyboard, before its modifiers are applied.
enum class Named : std::uint8_t {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,  // the cursor and editing keys, kept first
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter, Backspace, Escape, PrintScreen, Pause, ScrollLock,
  Other,    // a key the program has no code for (keypad 5, F13, media keys, ...)
  Ignored,  // a modifier or lock key pressed on its own: not a key press to the program
  Text,     // a character key: `text` holds its character
};

// Modifier bits, as the terminals number them (their parameter is 1 + these bits).
inline constexpr std::uint8_t kShift = 1, kAlt = 2, kCtrl = 4;
inline constexpr std::uint8_t kOtherModifier = 8;  // Super, Hyper or Meta: no program key has them

struct KeyRef {
  Named named = Named::Other;
  std::uint8_t mods = 0;  // modifiers implied by the sequence itself (rxvt's shifted keys)
  char32_t text = 0;
};

// What a key press becomes for the program.
struct Outcome {
  enum class Kind : std::uint8_t { Drop, Key };
  Kind kind = Kind::Drop;
  console::Key key{};
  friend constexpr bool operator==(const Outcome&, const Outcome&) = default;
};

// The final byte of `CSI [1;m] final` and `SS3 [m] final`, and the Linux console's `ESC [ [ final`.
std::optional<KeyRef> CsiFinalKey(std::uint8_t final);
std::optional<KeyRef> Ss3FinalKey(std::uint8_t final);
std::optional<KeyRef> LinuxConsoleKey(std::uint8_t final);
// st's editing keys with the keypad numeric: `CSI [n] final` (`number` 0 without n).
std::optional<KeyRef> LocalEditingKey(int number, std::uint8_t final);
// The number of `CSI n ~` (and rxvt's `CSI n $`, `n ^`, `n @`).
std::optional<KeyRef> TildeKey(int number);
// The modifiers that rxvt's suffixes `$`, `^` and `@` stand for; none for `~`.
std::optional<std::uint8_t> TildeSuffixMods(std::uint8_t final);
// The key code of the kitty keyboard protocol (`CSI code ; m u`): a functional key or a character.
KeyRef KittyKey(int code);
// The modifier bits of a modifier parameter (1 + bits; lock keys ignored); none if out of range.
std::optional<std::uint8_t> ModsFromParameter(int parameter);

// The key pressed with the modifiers `mods`, added to those of the key reference.
Outcome Resolve(const KeyRef& key, std::uint8_t mods);

}  // namespace platform::keys
