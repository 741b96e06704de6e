#pragma once
// A terminal of 24 rows shows 24 rows of the unchanged 80x25 screen: rows 2 to 25 while row 1
// is blank (every screen the program draws), else rows 1 to 24 while row 25 is blank, else the
// 24 rows that hold the cursor with the key line. The renderer plans the rows shown as a frame
// of their own, whose row 25 is a row the terminal does not have: blanks in the colour that
// frame clears in, which the renderer takes as already shown, so nothing is ever sent there.
#include "console/frame.hpp"
#include "platform/output/known_terminal.hpp"

namespace platform {

inline constexpr int kViewRows = 24;

// The first screen row a terminal of kViewRows rows shows of `frame`: 1 or 2.
int ViewTop(const console::Frame& frame);

// The rows from `top` on as the terminal shows them: on its rows 1 to 24, the cursor with them,
// and row 25 the unseen row of blanks.
console::Frame ViewOf(const console::Frame& frame, int top);

// The unseen row taken as shown: the frame's row 25 is what the terminal has there.
void TakeUnseenRowAsShown(KnownTerminal& known, const console::Frame& view);

}  // namespace platform
