#pragma once
// Small pieces every screen uses: its colours, the opening clear, the yes/no answers and
// the draining of keys typed ahead.
#include "console/console.hpp"

namespace pricing {

struct Colour {
  int foreground = 7;
  int background = 0;
};

inline void SetColour(console::Console& console, Colour colour) {
  console.SetColor(colour.foreground, colour.background);
}

// Clear, set the screen's colours, clear again: the second clear paints all 25 rows in the
// screen's background.
inline void OpenScreen(console::Console& console, Colour colour) {
  console.ClearScreen();
  SetColour(console, colour);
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
