#include "platform/output/dialect.hpp"

namespace platform {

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

std::string_view CursorShapeSequence(CursorStyle style, console::CursorShape shape) {
  const bool block = shape == console::CursorShape::Block;
  if (style == CursorStyle::LinuxConsole) return block ? "\x1b[?4c" : "\x1b[?2c";  // lower half, underline
  return block ? "\x1b[2 q" : "\x1b[4 q";                                            // steady block, underline
}

std::string_view DefaultCursorSequence(CursorStyle style) {
  return style == CursorStyle::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}

}  // namespace platform
