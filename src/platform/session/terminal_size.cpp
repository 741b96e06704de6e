#include "platform/session/terminal_size.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/output/control_sequences.hpp"

namespace platform {
namespace {

// A positive number from the environment, if the value is one.
std::optional<int> Dimension(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string_view text = value;
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc{} || end != text.data() + text.size() || n <= 0) return std::nullopt;
  return n;
}

std::string SizeText(TerminalSize size) { return std::to_string(size.columns) + "x" + std::to_string(size.rows); }

}  // namespace

TerminalSize KnownSize(TerminalSize reported, const char* lines, const char* columns) {
  if (reported.columns > 0 && reported.rows > 0) return reported;
  return TerminalSize{Dimension(columns).value_or(kMinimumColumns), Dimension(lines).value_or(kMinimumRows)};
}

std::optional<TerminalSize> SizeOf(int fd) {
  winsize ws{};
  if (::isatty(fd) == 0 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return KnownSize(TerminalSize{ws.ws_col, ws.ws_row}, std::getenv("LINES"), std::getenv("COLUMNS"));
}

bool LargeEnough(TerminalSize size) { return size.columns >= kMinimumColumns && size.rows >= kMinimumRows; }

std::string GrowRequest(TerminalSize size) {
  std::string request;
  sequences::WindowSizeRequest(request, std::max(size.rows, kMinimumRows), std::max(size.columns, kMinimumColumns));
  return request;
}

std::string SizeProblem(TerminalSize size) {
  // Lines that fit the terminal it is written to.
  return "TALLYCRAFTWORK needs a terminal of at least 80 columns and 25 rows\n"
         "(this one is " +
         SizeText(size) +
         "). Make the window larger and start it again:\n"
         "in xterm, `resize -s 25 80` sets the size; in tmux, use a larger window,\n"
         "or `tmux set status off` to give the status line's row back.";
}

}  // namespace platform
