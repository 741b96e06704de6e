#pragma once
// The terminal's size: as it reports it, the size the screen needs at least, and what to say
// when it is smaller.
#include <optional>
#include <string>

namespace platform {

inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 25;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The size of the terminal behind `fd`, if it is one. A terminal that knows no size (0x0: a
// serial line, a pty nobody sized) has the size LINES and COLUMNS name, else 80x25.
std::optional<TerminalSize> SizeOf(int fd);
// The same rule for a size as the terminal reports it, with the environment's values.
TerminalSize KnownSize(TerminalSize reported, const char* lines, const char* columns);

bool LargeEnough(TerminalSize size);
// The window-size request that asks the terminal to grow to the screen's size, keeping a
// larger dimension as it is.
std::string GrowRequest(TerminalSize size);
// The start-up message for a terminal too small for the screen: what is needed, what this
// terminal has, and how to get there.
std::string SizeProblem(TerminalSize size);

}  // namespace platform
