// Paints frames with ncurses, the yardstick the benchmarks measure the program's output and
// start against: each frame of the file named by TALLY_FRAMES is put into the screen cell by
// cell and shown with one refresh. With TALLY_MARKS, an OSC mark follows each refresh (and the
// start and the end), so that a reader can cut the output into frames. With TALLY_WAIT_KEY, the
// last frame waits for a key before the end.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "frames_file.hpp"

namespace {

// ANSI numbers the colours with red and blue swapped.
constexpr short kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

short Ansi(int color) { return static_cast<short>(kAnsiOrder[color & 7] + (color & 8)); }

void Mark(const char* what) {
  const std::string mark = std::string("\x1b]5379;") + what + "\x07";
  if (::write(STDOUT_FILENO, mark.data(), mark.size()) < 0) std::exit(1);
}

void Paint(const bench_frames::Frame& frame) {
  for (int row = 0; row < bench_frames::kRows; ++row)
    for (int column = 0; column < bench_frames::kColumns; ++column) {
      const bench_frames::Cell& cell = frame.cells[row * bench_frames::kColumns + column];
      const short pair = static_cast<short>(1 + (cell.attribute & 0x7F));
      const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
      cchar_t c;
      setcchar(&c, text, (cell.attribute & 0x80) != 0 ? A_BLINK : A_NORMAL, pair, nullptr);
      mvadd_wch(row, column, &c);
    }
  if (frame.cursorShown != 0) {
    curs_set(1);
    move(frame.cursorRow - 1, (frame.cursorColumn > 80 ? 80 : frame.cursorColumn) - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

}  // namespace

int main() {
  const char* path = std::getenv("TALLY_FRAMES");
  const bool marks = std::getenv("TALLY_MARKS") != nullptr;
  const std::vector<bench_frames::Frame> frames = bench_frames::Read(path != nullptr ? path : "");
  if (frames.empty()) return 2;
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  start_color();
  for (int attribute = 0; attribute < 128; ++attribute)
    init_pair(static_cast<short>(1 + attribute), Ansi(attribute & 0x0F), Ansi((attribute >> 4) & 7));
  if (marks) {
    refresh();
    Mark("start");
  }
  for (const bench_frames::Frame& frame : frames) {
    Paint(frame);
    if (marks) Mark("frame");
  }
  if (std::getenv("TALLY_WAIT_KEY") != nullptr) getch();
  endwin();
  if (marks) Mark("end");
  return 0;
}
