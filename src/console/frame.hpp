#pragma once
// What the display is asked to show: the 80x25 cells and the cursor.
#include <array>
#include <cstdint>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kTextWindowBottom = 24;  // rows 1..24 scroll; row 25 is the key line

struct Cell {
  std::uint8_t character = 32;  // code page 437
  std::uint8_t attribute = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Underline, Block };  // overwrite, insert

struct Frame {
  std::array<Cell, kRows * kColumns> cells{};
  int cursorRow = 1;     // 1..25
  int cursorColumn = 1;  // 1..81; 81 is past the edge and is shown on column 80
  bool cursorShown = false;
  CursorShape cursorShape = CursorShape::Underline;

  Cell& at(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))]; }
  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace console
