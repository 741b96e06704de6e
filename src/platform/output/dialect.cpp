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
  return value == "linux" || value.starts_with("linux-") ? CursorStyle::LinuxConsole : CursorStyle::Decscusr;
}

}  // namespace platform
