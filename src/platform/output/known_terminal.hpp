#pragma once
// What the terminal shows as far as the renderer knows: its cells of the 80x25 screen, its
// cursor and its pen (the attribute it writes in).
#include <array>
#include <cstdint>
#include <optional>

#include "console/frame.hpp"
#include "platform/output/screen_pos.hpp"

namespace platform {

// Byte 0 and 255 show as a blank, as the space does.
inline bool IsBlank(const console::Cell& cell) {
  return cell.character == ' ' || cell.character == 0 || cell.character == 255;
}

// Two cells that look the same: one glyph (any blank for a blank) in one attribute.
inline bool LookAlike(const console::Cell& a, const console::Cell& b) {
  return a.attribute == b.attribute && (a.character == b.character || (IsBlank(a) && IsBlank(b)));
}

struct KnownTerminal {
  struct Shown {
    console::Cell cell;
    bool known = false;
  };

  std::array<Shown, console::kRows * console::kColumns> cells{};
  ScreenPos cursor;
  std::optional<std::uint8_t> pen;

  Shown& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * console::kColumns + column - 1)];
  }
  const Shown& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * console::kColumns + column - 1)];
  }
  // Whether the terminal already shows the frame's cell.
  bool Shows(const console::Frame& frame, int row, int column) const {
    const Shown& s = at(row, column);
    return s.known && LookAlike(s.cell, frame.at(row, column));
  }
  // Every cell blank in `attribute`, as a clear leaves them.
  void Blank(std::uint8_t attribute) {
    for (Shown& s : cells) s = {console::Cell{' ', attribute}, true};
  }
  // The text window's rows move up by `rows`; the rows scrolled in are not known.
  void ScrollTextWindow(int rows) {
    for (int row = 1; row <= console::kTextWindowBottom; ++row)
      for (int column = 1; column <= console::kColumns; ++column)
        at(row, column) = row + rows <= console::kTextWindowBottom ? at(row + rows, column) : Shown{};
  }
};

}  // namespace platform
