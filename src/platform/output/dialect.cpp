/*
 * Turns environment strings into the choices of how to write to the terminal. Names are compared
 * exactly, case included, and a null one gets the fallback: 16 colours, DECSCUSR, no erasing in
 * the pen's colours.
 */
#include "platform/output/dialect.hpp"

#include <string_view>

namespace platform {

ColorMode ColorModeFor(const char* colorterm) {
  if (colorterm == nullptr) return ColorMode::Ansi16;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColorMode::Truecolor : ColorMode::Ansi16;
}

CursorStyle CursorStyleFor(const char* term) {
  if (term == nullptr) return CursorStyle::Decscusr;
  const std::string_view value = term;
  // The dash in the prefix keeps out names that merely begin with "linux".
  return value == "linux" || value.starts_with("linux-") ? CursorStyle::LinuxConsole : CursorStyle::Decscusr;
}

bool ErasesInPenColors(const char* term, bool insideTmux, bool insideScreen) {
  TerminfoEntry entry(term);
  return ErasesInPenColors(term, insideTmux, insideScreen, entry);
}

bool ErasesInPenColors(const char* term, bool insideTmux, bool insideScreen, TerminfoEntry& entry) {
  if (term == nullptr || *term == '\0') return false;
  const std::string_view value = term;
  // Decided before the entry is asked, since tmux's bce flag would mislead; with both
  // multiplexers' flags set, a "screen" name falls through to the entry.
  if (value.starts_with("tmux") || (value.starts_with("screen") && insideTmux && !insideScreen)) return true;
  return entry.Flag("bce");
}

}  // namespace platform
