#pragma once
// One key from the keyboard, as the program sees it: a character byte, a key without a
// character identified by its PC scan code (the code the PC keyboard gives after a 0 byte),
// Ctrl+Break, a key the program does not know, or a typed character it cannot hold (none of
// code page 437's: the bell). Terminate carries a termination signal that reached the program
// while it waited, or no signal (0) when the screen can no longer be written.
#include <cstdint>

namespace console {

struct Key {
  enum class Kind : std::uint8_t { Character, ScanCode, Unlisted, Break, Terminate, Untypable };
  Kind kind = Kind::Unlisted;
  std::uint8_t code = 0;  // the byte, the scan code, or the signal number

  static constexpr Key Char(std::uint8_t byte) { return {Kind::Character, byte}; }
  static constexpr Key Scan(std::uint8_t code) { return {Kind::ScanCode, code}; }
  static constexpr Key Unlisted() { return {Kind::Unlisted, 0}; }
  static constexpr Key CtrlBreak() { return {Kind::Break, 0}; }
  static constexpr Key Untypable() { return {Kind::Untypable, 0}; }
  static constexpr Key Terminated(int signal) { return {Kind::Terminate, static_cast<std::uint8_t>(signal)}; }
  static constexpr Key ScreenLost() { return {Kind::Terminate, 0}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the keys the program knows.
namespace scan {
inline constexpr std::uint8_t CtrlTwo = 3, ShiftTab = 15;
inline constexpr std::uint8_t F1 = 59, F10 = 68, F11 = 133, F12 = 134;
inline constexpr std::uint8_t ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;
inline constexpr std::uint8_t ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138, AltF11 = 139,
                              AltF12 = 140;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                              PgDn = 81, Ins = 82, Del = 83;
inline constexpr std::uint8_t CtrlPrtSc = 114, CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                              CtrlHome = 119, CtrlPgUp = 132;
inline constexpr std::uint8_t AltOne = 120;  // Alt+1..9, Alt+0, Alt+minus, Alt+equals are 120..131
// Alt+letter: the letter key's scan code.
constexpr std::uint8_t AltLetter(char upper) {
  constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr std::uint8_t starts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i] != '\0'; ++i)
      if (rows[r][i] == upper) return static_cast<std::uint8_t>(starts[r] + i);
  return 0;
}
// Whether a scan code is one of the keys the program knows.
bool IsListed(std::uint8_t code);
}  // namespace scan

}  // namespace console
