#include "platform/output/screen_view.hpp"

#include <algorithm>

#include "platform/output/screen_damage.hpp"

namespace platform {
namespace {

using console::Frame;
using console::kColumns;
using console::kRows;

// A row with nothing to see: blanks on the black background. The cursor waiting on it is
// something to see.
bool RowBlank(const Frame& frame, int row) {
  if (frame.cursorShown && frame.cursorRow == row) return false;
  for (int column = 1; column <= kColumns; ++column) {
    const console::Cell& cell = frame.at(row, column);
    if (!IsBlank(cell) || (cell.attribute & 0x70) != 0) return false;
  }
  return true;
}

}  // namespace

int ViewTop(const Frame& frame) {
  if (RowBlank(frame, 1)) return 2;
  if (RowBlank(frame, kRows)) return 1;
  return frame.cursorShown && frame.cursorRow == 1 ? 1 : 2;
}

Frame ViewOf(const Frame& frame, int top) {
  Frame view = frame;
  const auto rowStart = [](int row) { return static_cast<std::ptrdiff_t>((row - 1) * kColumns); };
  std::copy(frame.cells.begin() + rowStart(top), frame.cells.begin() + rowStart(top + kViewRows),
            view.cells.begin());
  view.cursorRow = std::clamp(frame.cursorRow - (top - 1), 1, kViewRows);
  // The unseen row in the colour the rows shown are commonly blank in: a clear in that colour
  // (the commonest blank of the whole view frame, then) leaves it as it is.
  std::fill(view.cells.begin() + rowStart(kRows), view.cells.end(), console::Cell{'#', 0x07});  // not counted
  const std::uint8_t blank = CommonestBlank(view).value_or(0x07);
  std::fill(view.cells.begin() + rowStart(kRows), view.cells.end(), console::Cell{' ', blank});
  return view;
}

void TakeUnseenRowAsShown(KnownTerminal& known, const Frame& view) {
  for (int column = 1; column <= kColumns; ++column) known.at(kRows, column) = {view.at(kRows, column), true};
}

}  // namespace platform
