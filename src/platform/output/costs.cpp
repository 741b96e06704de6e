/*
 * Finds the cheapest way to move the cursor between two screen positions, and what that way costs
 * in bytes. BestMove starts from an absolute position and lets a candidate replace it only when
 * strictly shorter; MoveCost takes the minimum over the same candidates without building steps.
 * The two hold the same rules twice, so a candidate or condition changed in one must change in the
 * other, or plans are costed for moves that are not sent.
 */
#include "platform/output/costs.hpp"

#include <algorithm>
#include <cstdlib>

#include "console/frame.hpp"

namespace platform {
namespace {

using K = MoveStep::Kind;
using console::kColumns;
using console::kTextWindowBottom;

std::size_t Cost(const Move& move) { return StepBytes(move.first) + StepBytes(move.second); }

// From a known row (the move's first step has reached it), to `column` on it.
MoveStep ColumnStep(int fromColumn, bool columnSure, int column) {
  if (columnSure && fromColumn == column) return {};
  // CR is one byte, so no relative step beats it for column 1. Elsewhere the distance decides:
  // from column 12 to 10, CHA takes 5 bytes and Left 2 takes 4.
  MoveStep absolute = column == 1 ? MoveStep{K::Cr} : MoveStep{K::Cha, column};
  if (!columnSure) return absolute;
  const MoveStep relative =
      column > fromColumn ? MoveStep{K::Right, column - fromColumn} : MoveStep{K::Left, fromColumn - column};
  return StepBytes(relative) < StepBytes(absolute) ? relative : absolute;
}

// What ColumnStep's step costs.
std::size_t ColumnCost(int fromColumn, bool columnSure, int column) {
  if (columnSure && fromColumn == column) return 0;
  // The 1 is CR's single byte, as StepBytes has it.
  const std::size_t absolute = column == 1 ? 1 : CsiBytes(column);
  if (!columnSure) return absolute;
  return std::min(CsiBytes(column > fromColumn ? column - fromColumn : fromColumn - column), absolute);
}

}  // namespace

Move BestMove(ScreenPos from, ScreenPos to) {
  if (from == to) return {};
  Move best{{K::Cup, to.row, to.column}, {}};
  if (!from.known()) return best;
  const auto consider = [&best](const Move& candidate) {
    if (Cost(candidate) < Cost(best)) best = candidate;
  };
  // Writing a glyph in the last column leaves the recorded column at kColumns + 1, where a
  // relative step has no sure starting point; only absolute column steps are then used.
  const bool columnSure = from.column >= 1 && from.column <= kColumns;
  if (to.row == from.row) {
    consider({ColumnStep(from.column, columnSure, to.column), {}});
    return best;
  }
  MoveStep vertical{K::Vpa, to.row};
  if (to.row <= kTextWindowBottom || from.row > kTextWindowBottom) {
    const MoveStep relative =
        to.row > from.row ? MoveStep{K::Down, to.row - from.row} : MoveStep{K::Up, from.row - to.row};
    if (StepBytes(relative) < StepBytes(vertical)) vertical = relative;
  }
  // From row 12, column 40 to row 13, column 41, Down and Right cost 3 + 3 bytes against 8 for
  // CUP.
  consider({vertical, ColumnStep(from.column, columnSure, to.column)});
  if (to.row == from.row + 1 && to.column == 1 && from.row < kTextWindowBottom) consider({{K::CrLf}, {}});
  return best;
}

// The cost of BestMove's move, reckoned as it chooses: the least of its candidates.
std::size_t MoveCost(ScreenPos from, ScreenPos to) {
  if (from == to) return 0;
  const std::size_t cup = StepBytes({K::Cup, to.row, to.column});
  if (!from.known()) return cup;
  const bool columnSure = from.column >= 1 && from.column <= kColumns;
  if (to.row == from.row) return std::min(cup, ColumnCost(from.column, columnSure, to.column));
  std::size_t vertical = CsiBytes(to.row);
  if (to.row <= kTextWindowBottom || from.row > kTextWindowBottom)
    vertical = std::min(vertical, CsiBytes(to.row > from.row ? to.row - from.row : from.row - to.row));
  std::size_t best = std::min(cup, vertical + ColumnCost(from.column, columnSure, to.column));
  // The 2 is CR LF's length, which needs no sure column since CR sets it.
  if (to.row == from.row + 1 && to.column == 1 && from.row < kTextWindowBottom) best = std::min(best, std::size_t{2});
  return best;
}


}  // namespace platform
