#pragma once
// The terminal's size: as it reports it, the size the screen needs at least, and what to say
// when it is smaller.
#include <optional>
#include <string>

namespace platform {

inline constexpr int kMinimumColumns = 80;
// A terminal of 24 rows shows 24 rows of the screen's 25 (screen_view).
inline constexpr int kMinimumRows = 24;
inline constexpr int kScreenRows = 25;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The size of the terminal behind `fd`, if it is one. A terminal that knows no size (0x0: a
// serial line, a pty nobody sized) has the size LINES and COLUMNS name, else 80x25.
std::optional<TerminalSize> SizeOf(int fd);
// The size the terminal behind `fd` reports, 0x0 included.
std::optional<TerminalSize> ReportedSize(int fd);
// The same rule for a size as the terminal reports it, with the environment's values.
TerminalSize KnownSize(TerminalSize reported, const char* lines, const char* columns);

// Whether the program runs in it: at least 80x24.
bool LargeEnough(TerminalSize size);
// Whether it shows the whole screen: at least 80x25.
bool ShowsTheWholeScreen(TerminalSize size);
// The window-size request that asks the terminal to grow to the screen's size, keeping a
// larger dimension as it is.
std::string GrowRequest(TerminalSize size);
// The window-size request that asks for `size` again.
std::string SizeRequest(TerminalSize size);

}  // namespace platform
