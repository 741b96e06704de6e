/* The yardstick of the start-up, latency and memory benchmarks: a plain C program that uses
 * ncurses the usual way for a screen like the program's menu (a heading, an input line, a box of
 * double lines with five choices, a key bar). A typed character is echoed at the input and
 * Backspace takes it back; Ctrl+R draws the other of two pages (the menu, a blue help page),
 * each a whole screen; Ctrl+C ends. */
#include <locale.h>
#include <ncursesw/curses.h>

static const char *const kChoices[] = {"MARKUP ON COST", "MARKUP ON SELLING PRICE", "DETERMINE PRESENT MARKUP",
                                       "MARKDOWN ON SELLING PRICE", "QUIT PROGRAM - RETURN TO DOS"};

static void Box(int top, int left, int bottom, int right) {
  mvadd_wch(top, left, WACS_D_ULCORNER), mvadd_wch(top, right, WACS_D_URCORNER);
  mvadd_wch(bottom, left, WACS_D_LLCORNER), mvadd_wch(bottom, right, WACS_D_LRCORNER);
  mvhline_set(top, left + 1, WACS_D_HLINE, right - left - 1), mvhline_set(bottom, left + 1, WACS_D_HLINE, right - left - 1);
  mvvline_set(top + 1, left, WACS_D_VLINE, bottom - top - 1), mvvline_set(top + 1, right, WACS_D_VLINE, bottom - top - 1);
}

static void Draw(int help) {
  bkgdset(COLOR_PAIR(help ? 3 : 1)), erase();
  if (help) {
    Box(1, 2, 21, 77), mvaddstr(1, 27, " MAIN MENU HELP SCREEN ");
    for (int row = 3; row < 20; row += 2) mvaddstr(row, 5, "It is easy to move around the program. From the MAIN MENU simply type");
    mvaddstr(22, 0, "Press Enter to return to the menu");
  } else {
    mvaddstr(1, 1, "SELECT OPTION BY NUMBER");
    for (int i = 0; i < 5; ++i) Box(3 + 2 * i, 1, 5 + 2 * i, 37), mvprintw(4 + 2 * i, 3, "%d", i + 1), mvaddstr(4 + 2 * i, 7, kChoices[i]);
  }
  attrset(COLOR_PAIR(2)), mvprintw(24, 0, "%-80s", "  QUICK SELECT     F1=[1]    F2=[2]    F3=[3]    F4=[4]    F5=[5]    F6=[HELP]");
  attrset(A_NORMAL), move(help ? 22 : 2, help ? 34 : 1), refresh();
}

int main(void) {
  setlocale(LC_ALL, "");
  initscr(), raw(), noecho(), nonl(), start_color();
  init_pair(1, COLOR_CYAN + 8, COLOR_BLACK), init_pair(2, COLOR_WHITE + 8, COLOR_RED), init_pair(3, COLOR_WHITE + 8, COLOR_BLUE);
  int help = 0, key;
  Draw(help);
  while ((key = getch()) != 3) {
    if (key == 18) Draw(help = !help);
    else if ((key == 8 || key == 127) && getcurx(stdscr) > 1) addstr("\b \b"), refresh();
    else if (key >= 32 && key < 127) addch((chtype)key), refresh();
  }
  endwin();
  return 0;
}
