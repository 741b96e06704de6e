#pragma once
// What a terminal shows of the 80x25 screen, cell by cell (glyph and attribute) with the cursor,
// kept to compare one terminal's screen with another's.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "support/pty_session.hpp"
#include "support/vterm_screen.hpp"

namespace testing_support {

struct ScreenSnapshot {
  struct Cell {
    std::uint8_t cp437 = 0;
    unsigned attribute = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  std::array<Cell, 25 * 80> cells{};
  int cursorRow = 0, cursorColumn = 0;
  bool cursorVisible = false;

  // `rows` rows from `top` on, as rows 1 and on, the cursor with them (the rest of the
  // snapshot's rows stay empty): what a terminal of 24 rows shows of a 25-row one's screen.
  static ScreenSnapshot Of(const VtermScreen& screen, int top = 1, int rows = 25) {
    ScreenSnapshot s;
    for (int row = 1; row <= rows; ++row)
      for (int column = 1; column <= 80; ++column) {
        const TerminalCell cell = screen.at(top + row - 1, column);
        s.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)] = {cell.cp437, cell.attribute()};
      }
    s.cursorRow = screen.cursorRow() - (top - 1);
    s.cursorColumn = screen.cursorColumn();
    s.cursorVisible = screen.cursorVisible();
    return s;
  }

  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;

  // The first few differences, for a failure message; empty when there are none.
  friend std::string Differences(const ScreenSnapshot& got, const ScreenSnapshot& want) {
    std::ostringstream out;
    int shown = 0;
    for (std::size_t i = 0; i < got.cells.size() && shown < 5; ++i)
      if (!(got.cells[i] == want.cells[i])) {
        out << "cell " << i / 80 + 1 << "," << i % 80 + 1 << ": byte " << int(got.cells[i].cp437) << " attribute 0x"
            << std::hex << got.cells[i].attribute << std::dec << ", wanted byte " << int(want.cells[i].cp437)
            << " attribute 0x" << std::hex << want.cells[i].attribute << std::dec << "\n";
        ++shown;
      }
    if (got.cursorRow != want.cursorRow || got.cursorColumn != want.cursorColumn ||
        got.cursorVisible != want.cursorVisible)
      out << "cursor " << got.cursorRow << "," << got.cursorColumn << (got.cursorVisible ? " shown" : " hidden")
          << ", wanted " << want.cursorRow << "," << want.cursorColumn << (want.cursorVisible ? " shown" : " hidden");
    return out.str();
  }
};

// The screen once the program waits with its cursor shown and nothing has changed for a while.
// `top` and `rows` as for ScreenSnapshot::Of.
inline ScreenSnapshot SettledScreen(PtySession& session, int top = 1, int rows = 25) {
  using namespace std::chrono_literals;
  EXPECT_TRUE(session.WaitForInput());
  ScreenSnapshot last = ScreenSnapshot::Of(session.screen(), top, rows);
  for (int i = 0; i < 50; ++i) {
    session.StillRunningAfter(120ms);
    const ScreenSnapshot now = ScreenSnapshot::Of(session.screen(), top, rows);
    if (now == last) return now;
    last = now;
  }
  ADD_FAILURE() << "the screen did not settle";
  return last;
}

}  // namespace testing_support
