#pragma once
// The characters of the code-page-437 glyphs, read back from the UTF-8 the program sends:
// the tests check the glyphs with it, the benchmarks compare cells with other screens by it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace testing_support {

// The one UTF-8 character that fills the whole text; nullopt if the text is not exactly one
// valid character (overlong forms, surrogates and values past U+10FFFF are not).
std::optional<char32_t> OneUtf8Character(std::string_view text);

// The character a byte shows (0 and 255 a blank).
char32_t Cp437Character(std::uint8_t byte);

}  // namespace testing_support
