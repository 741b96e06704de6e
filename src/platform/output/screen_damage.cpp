/*
 * Builds one bit per cell for what the terminal must still be sent, then answers row queries from
 * those bits. Only the constructor sets them, so a later change to the frame or the known cells
 * needs a new object.
 */
#include "platform/output/screen_damage.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

using console::kColumns;
using console::kRows;

Damage::Damage(const KnownTerminal& known, const console::Frame& frame, const console::Frame* shown) {
  // One pass over the cells, the same cell taken at once.
  for (int row = 1; row <= kRows; ++row) {
    // Skips the row without consulting `known`, so a `shown` the terminal does not fully show
    // would hide damage.
    if (shown != nullptr &&
        std::memcmp(&shown->at(row, 1), &frame.at(row, 1), sizeof(console::Cell) * kColumns) == 0)
      continue;
    const KnownTerminal::Shown* terminal = &known.at(row, 1);
    const console::Cell* cell = &frame.at(row, 1);
    auto& bits = rows_[Index(row)];
    for (std::size_t c = 0; c < static_cast<std::size_t>(kColumns); ++c) {
      // An unknown cell is damaged even if its stored value matches.
      const bool same = terminal[c].known && (terminal[c].cell == cell[c] || LookAlike(terminal[c].cell, cell[c]));
      if (!same) bits[c] = true;
    }
  }
}

bool Damage::empty() const {
  return std::none_of(rows_.begin(), rows_.end(), [](const auto& row) { return row.any(); });
}

int Damage::NextFrom(int row, int column) const {
  const auto& bits = rows_[Index(row)];
  // From column 81 the loop never runs, giving 0.
  for (int c = std::max(column, 1); c <= kColumns; ++c)
    if (bits.test(Index(c))) return c;
  return 0;
}

int Damage::Last(int row) const {
  const auto& bits = rows_[Index(row)];
  for (int c = kColumns; c >= 1; --c)
    if (bits.test(Index(c))) return c;
  return 0;
}

std::optional<std::uint8_t> CommonestBlank(const console::Frame& frame) {
  std::array<int, 128> counts{};
  // Excluding bit 0x80 also keeps the index below 128.
  for (const console::Cell& cell : frame.cells)
    if (IsBlank(cell) && (cell.attribute & 0x80) == 0) ++counts[cell.attribute];
  // The first maximum wins: 0x07 and 0x17 with 40 cells each give 0x07.
  const auto most = std::max_element(counts.begin(), counts.end());
  if (*most == 0) return std::nullopt;
  return static_cast<std::uint8_t>(most - counts.begin());
}

}  // namespace platform
