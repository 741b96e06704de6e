#pragma once
// What differs from terminal to terminal in how the screen is said: the colours it takes and
// how it shapes its cursor, each chosen from the environment at start.
#include <cstdint>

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

}  // namespace platform
