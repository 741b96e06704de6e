/*
 * Decodes a single UTF-8 character strictly, and with that turns the program's code-page-437
 * glyphs back into code points, giving U+FFFD for a glyph that does not decode.
 */
#include "support/cp437_character.hpp"

#include "platform/cp437.hpp"

namespace testing_support {

std::optional<char32_t> OneUtf8Character(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t length = b(0) < 0x80 ? 1 : b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : b(0) >= 0xC2 ? 2 : 0;
  if (length == 0 || text.size() != length || b(0) > 0xF4) return std::nullopt;
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F.
  char32_t c = length == 1 ? b(0) : b(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b(i) & 0x3F);
  }
  // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

char32_t Cp437Character(std::uint8_t byte) { return OneUtf8Character(platform::Cp437Glyph(byte)).value_or(U'\uFFFD'); }

}  // namespace testing_support
