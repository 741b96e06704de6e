#pragma once
// What differs from terminal to terminal in how the screen is said: the colours it takes and
// how it shapes its cursor, each chosen from the environment at start.
#include <cstdint>

#include "platform/terminfo_entry.hpp"

namespace platform {

enum class ColorMode : std::uint8_t { Ansi16, Truecolor };

// Truecolor when the COLORTERM value says the terminal has it; the 16 ANSI colours otherwise.
ColorMode ColorModeFor(const char* colorterm);

// DECSCUSR (CSI n SP q), or the Linux console's own cursor sizes (CSI ? n c), since the console
// ignores DECSCUSR and would show the rest of it as text.
enum class CursorStyle : std::uint8_t { Decscusr, LinuxConsole };

// The Linux console's for a TERM of "linux" (or one of its variants, "linux-16color" and the
// like); DECSCUSR for every other terminal.
CursorStyle CursorStyleFor(const char* term);

// Whether the terminal fills the cells it erases (and the line a scroll brings in) in the pen's
// colours, as xterm does: the terminfo entry of `term` says so (bce), or the terminal is tmux,
// which does though its entries do not say so (TERM tmux..., or screen... inside tmux and not
// inside GNU screen, which sets STY). An unknown terminal is taken not to.
bool ErasesInPenColors(const char* term, bool insideTmux, bool insideScreen);
// The same, with `term`'s entry as read already for other parts (read only if it is needed).
bool ErasesInPenColors(const char* term, bool insideTmux, bool insideScreen, TerminfoEntry& entry);

}  // namespace platform
