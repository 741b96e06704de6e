#pragma once
// Small pieces every screen uses: its colours, the opening clear, the yes/no answers and
// the draining of keys typed ahead.
#include "console/console.hpp"

namespace pricing {

struct Color {
  int foreground = 7;
  int background = 0;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline void SetColor(console::Console& console, Color color) { console.SetColor(color.foreground, color.background); }

// Clear, set the screen's colours, clear again: the second clear paints all 25 rows in the
// screen's background.
inline void OpenScreen(console::Console& console, Color color) {
  console.ClearScreen();
  SetColor(console, color);
  console.ClearScreen();
}

// Answers are whole texts, compared byte for byte: only the single letters count.
inline bool IsYes(const console::Text& answer) { return answer == "Y" || answer == "y"; }
inline bool IsNo(const console::Text& answer) { return answer == "N" || answer == "n"; }

// Polls the keyboard into `field` until nothing is waiting, discarding keys typed ahead
// (the rest of a function key's soft text included).
inline void DrainKeys(console::Console& console, console::Text& field) {
  do {
    field = console.PollKey();
  } while (!field.empty());
}

}  // namespace pricing
