#pragma once
// A place on the screen as far as the renderer knows it.

namespace platform {

// A cursor position as far as the renderer knows it: row and column 0 where it is not known;
// column 81 past the edge (after a glyph in column 80), where only an absolute move or a
// carriage return is sure to land.
struct ScreenPos {
  int row = 0;
  int column = 0;
  bool known() const { return row >= 1; }
  friend bool operator==(const ScreenPos&, const ScreenPos&) = default;
};

}  // namespace platform
