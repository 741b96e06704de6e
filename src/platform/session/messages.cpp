/*
 * Builds the texts for a terminal that is too small or does not show UTF-8. SizeProblem and
 * Utf8Problem hand their paragraphs to Paragraphs, which fills in the size and has WrapToWidth
 * break each one into lines. The result is returned as a string; nothing is printed here.
 */
#include "platform/session/messages.hpp"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// The messages' texts, paragraph by paragraph; {size} is the terminal's size.
constexpr std::array<std::string_view, 2> kSizeProblem{
    "TALLYCRAFTWORK needs a terminal of at least 80 columns and 24 rows (this one is {size}).",
    "Make the window larger and start it again: drag the window's edge, or start xterm as "
    "`xterm -geometry 80x25`; in an editor such as VS Code, make its terminal panel taller (that "
    "terminal does not grow when asked); in tmux, use a larger window, or `tmux set status off` to "
    "give the status line's row back.",
};

constexpr std::array<std::string_view, 2> kUtf8Problem{
    "TALLYCRAFTWORK needs a terminal that shows UTF-8, and this one shows its bytes as characters "
    "of their own.",
    "Switch the terminal to UTF-8 and start it again: in PuTTY, Window > Translation, "
    "\"Remote character set\" UTF-8; in xterm, start it as `xterm -en UTF-8` (`xterm -u8` is not "
    "enough outside a UTF-8 locale), or in a UTF-8 locale (`LANG=C.UTF-8 xterm`); in GNU screen, "
    "start it as `screen -U`.",
};

constexpr int kWidestLine = 79;
constexpr int kNarrowestLine = 20;  // below that, words would stand one to a line anyway

std::string Paragraphs(const auto& paragraphs, int columns, std::string_view size = {}) {
  std::string out;
  for (const std::string_view paragraph : paragraphs) {
    std::string text(paragraph);
    // The size goes in before wrapping, so line breaks count its real length. Only the first
    // {size} in a paragraph is replaced.
    if (const std::size_t at = text.find("{size}"); at != std::string::npos) text.replace(at, 6, size);
    out += WrapToWidth(text, columns);
  }
  return out;
}

}  // namespace

std::string WrapToWidth(std::string_view text, int width) {
  // A width of 10 is raised to 20 and one of 119 is cut to 79, so zero or negative widths work
  // too.
  const auto limit = static_cast<std::size_t>(std::clamp(width, kNarrowestLine, kWidestLine));
  std::string out;
  std::string line;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    // The 1 is the joining space: with a limit of 20, a line of 15 takes a word of 4 (20) but not
    // one of 5 (21). An empty line takes a word of any length, which keeps overlong words whole.
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      out += line + '\n';
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) out += line + '\n';
  return out;
}

std::string SizeProblem(TerminalSize size) {
  // One column is kept free: a line as wide as the terminal wraps in some of them.
  return Paragraphs(kSizeProblem, size.columns - 1,
                    std::to_string(size.columns) + "x" + std::to_string(size.rows));
}

std::string Utf8Problem(int columns) { return Paragraphs(kUtf8Problem, columns - 1); }

}  // namespace platform
