/*
 * Reads a terminal's window size, judges it against the screen's needs and builds the requests
 * that change it. SizeOf passes what ReportedSize reads through KnownSize, so 0x0 becomes usable
 * while a non-terminal stays empty. No state is kept between calls.
 */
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
  // The whole text must be one number in int's range: "", "80x", "+80" and "0" all give nothing.
  if (error != std::errc{} || end != text.data() + text.size() || n <= 0) return std::nullopt;
  return n;
}

}  // namespace

TerminalSize KnownSize(TerminalSize reported, const char* lines, const char* columns) {
  // One zero dimension discards both: 132x0 with nothing set in the environment becomes 80x25, not
  // 132x25.
  if (reported.columns > 0 && reported.rows > 0) return reported;
  return TerminalSize{Dimension(columns).value_or(kMinimumColumns), Dimension(lines).value_or(kScreenRows)};
}

std::optional<TerminalSize> ReportedSize(int fd) {
  winsize ws{};
  if (::isatty(fd) == 0 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row};
}

std::optional<TerminalSize> SizeOf(int fd) {
  const auto reported = ReportedSize(fd);
  if (!reported) return std::nullopt;
  return KnownSize(*reported, std::getenv("LINES"), std::getenv("COLUMNS"));
}

bool LargeEnough(TerminalSize size) { return size.columns >= kMinimumColumns && size.rows >= kMinimumRows; }

bool ShowsTheWholeScreen(TerminalSize size) { return size.columns >= kMinimumColumns && size.rows >= kScreenRows; }

std::string GrowRequest(TerminalSize size) {
  // Each dimension is raised on its own: 100x20 asks for 100x25.
  return SizeRequest({std::max(size.columns, kMinimumColumns), std::max(size.rows, kScreenRows)});
}

std::string SizeRequest(TerminalSize size) {
  std::string request;
  // Rows go first here, unlike in TerminalSize; both are ints, so a swap would compile.
  sequences::WindowSizeRequest(request, size.rows, size.columns);
  return request;
}

}  // namespace platform
