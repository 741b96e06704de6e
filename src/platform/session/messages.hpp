#pragma once
// What the program says on standard error when it cannot run in the terminal it was started
// in, each message written to fit the terminal's width.
#include <string>
#include <string_view>

#include "platform/session/terminal_size.hpp"

namespace platform {

// The terminal is smaller than 80x24 and did not grow on request: what is needed, what it has,
// and how to make it larger in the terminals people use (none of them by a window operation,
// which is what the terminal has just ignored).
std::string SizeProblem(TerminalSize size);

// The terminal shows UTF-8 as bytes: how to switch it to UTF-8.
std::string Utf8Problem(int columns);

// `text` in lines of at most `width` characters (and at most 79), broken between words; each
// line ends with a line feed. A word longer than a line stands on a line of its own.
std::string WrapToWidth(std::string_view text, int width);

}  // namespace platform
