/*
 * Converts code-page-437 bytes to UTF-8 one at a time, dropping control bytes that have no meaning
 * in text.
 */
#include "platform/printing/printed_text.hpp"

#include <cstdint>

#include "platform/cp437.hpp"

namespace platform {

namespace {

constexpr bool KeptControl(std::uint8_t byte) { return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r'; }

}  // namespace

std::string PrintedText(std::string_view cp437) {
  std::string text;
  // A quarter is added because non-ASCII characters grow in UTF-8: 4000 bytes reserve 5000.
  text.reserve(cp437.size() + cp437.size() / 4);
  for (const char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 32) {
      if (KeptControl(byte)) text += c;
    } else if (byte == 255) {
      text += "\u00A0";  // the no-break space, which the screen shows as a blank
    } else {
      text += Cp437Glyph(byte);
    }
  }
  return text;
}

}  // namespace platform
