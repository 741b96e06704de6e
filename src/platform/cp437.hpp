#pragma once
// The 256 glyphs of code page 437 as UTF-8, and the way back for typed characters.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The UTF-8 text of the glyph of a byte; bytes 1..31 and 127 are their glyphs, never
// control characters; 0 and 255 are a blank.
std::string_view Cp437Glyph(std::uint8_t byte);

// The byte whose glyph a typed character is, if there is one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

}  // namespace platform
