#pragma once
// What changed: the cells of a frame that the terminal does not show yet, row by row, found
// by comparing the frame with what the terminal is known to show.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "console/frame.hpp"
#include "platform/output/known_terminal.hpp"

namespace platform {

class Damage {
 public:
  // With `shown`, a frame `known` shows in full: only the rows where it differs are compared.
  Damage(const KnownTerminal& known, const console::Frame& frame, const console::Frame* shown = nullptr);

  bool empty() const;
  bool at(int row, int column) const { return rows_[Index(row)].test(Index(column)); }
  bool RowDamaged(int row) const { return rows_[Index(row)].any(); }
  // The first damaged cell of the row at or after `column`; 0 when there is none.
  int NextFrom(int row, int column) const;
  int First(int row) const { return NextFrom(row, 1); }
  int Last(int row) const;

 private:
  static std::size_t Index(int n) { return static_cast<std::size_t>(n - 1); }
  std::array<std::bitset<console::kColumns>, console::kRows> rows_{};
};

// The most frequent attribute of the frame's blank cells that an erase can give (an erase
// leaves no cell blinking); none when no cell is such a blank.
std::optional<std::uint8_t> CommonestBlank(const console::Frame& frame);

}  // namespace platform
