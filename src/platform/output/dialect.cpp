#include "platform/output/dialect.hpp"

#include <memory>
#include <string_view>

// Last: the terminfo headers define macros for many short names.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

struct EntryDeleter {
  void operator()(TERMINAL* entry) const { del_curterm(entry); }
};

}  // namespace

ColorMode ColorModeFor(const char* colorterm) {
  if (colorterm == nullptr) return ColorMode::Ansi16;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColorMode::Truecolor : ColorMode::Ansi16;
}

CursorStyle CursorStyleFor(const char* term) {
  if (term == nullptr) return CursorStyle::Decscusr;
  const std::string_view value = term;
  return value == "linux" || value.starts_with("linux-") ? CursorStyle::LinuxConsole : CursorStyle::Decscusr;
}

bool ErasesInPenColors(const char* term, bool insideTmux, bool insideScreen) {
  if (term == nullptr || *term == '\0') return false;
  const std::string_view value = term;
  if (value.starts_with("tmux") || (value.starts_with("screen") && insideTmux && !insideScreen)) return true;
  int status = 0;
  // No terminal is set up: the entry is only read (-1 is no descriptor).
  if (setupterm(term, -1, &status) != OK) return false;
  const std::unique_ptr<TERMINAL, EntryDeleter> entry(cur_term);
  return tigetflag("bce") > 0;
}

}  // namespace platform
