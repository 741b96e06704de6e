#include "console/key.hpp"

namespace console::scan {

bool IsListed(std::uint8_t code) {
  struct Range {
    std::uint8_t first, last;
  };
  static constexpr Range kListed[] = {
      {3, 3},       // Ctrl+2
      {15, 25},     // Shift+Tab, Alt+Q..P
      {30, 38},     // Alt+A..L
      {44, 50},     // Alt+Z..M
      {59, 68},     // F1..F10
      {71, 73},     // Home, Up, PgUp
      {75, 75},     // Left
      {77, 77},     // Right
      {79, 140},    // End..Del, shifted F-keys, Ctrl keys, Alt digits, F11/F12 and their forms
  };
  for (const Range& range : kListed)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

}  // namespace console::scan
