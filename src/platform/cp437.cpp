/*
 * Turns a byte into the UTF-8 text of its glyph, and a Unicode character back into a byte. Both
 * directions come from one glyph table: at compile time it is encoded into a UTF-8 table indexed
 * by byte, and turned round into a list sorted by character. At run time the first direction is an
 * array access, the second a range check for ASCII and then a binary search.
 */
#include "platform/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

// The character each byte shows. 0 and 255 show as a blank (255 is a no-break space).
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0..31: the glyphs of the control bytes
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 32..127: ASCII, and the house for 127
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 128..175: accented letters, currency, punctuation
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 176..223: shades and box drawing
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 224..255: Greek and mathematics
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',
};

struct Utf8 {
  std::array<char, 4> bytes{};
  // The bytes in use, which is also the next write position while Encode fills the array.
  std::uint8_t size = 0;
};

// The size of the character decides the length; the high bits go first, then six bits to each
// further byte. U'█' is 0x2588, below 0x10000, and gives 0xE2, 0x96, 0x88.
constexpr Utf8 Encode(char32_t c) {
  Utf8 u;
  auto put = [&u](unsigned value) { u.bytes[u.size++] = static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return u;
}

constexpr auto kUtf8 = [] {
  std::array<Utf8, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = Encode(kGlyphs[i]);
  return table;
}();

using Reverse = std::pair<char32_t, std::uint8_t>;

// Every glyph outside ASCII with its byte, sorted by character. Byte 0 is left out (its blank is
// the space), and 255 is reached by the no-break space it stands for.
constexpr auto kReverse = [] {
  // Bytes 32..126 (95 of them) map to themselves and byte 0 is left out: 160 entries remain, 31
  // for 1..31 and 129 for 127..255. The size must agree with the condition in the loop.
  std::array<Reverse, 256 - 95 - 1> table{};
  std::size_t n = 0;
  for (std::size_t byte = 1; byte < 256; ++byte)
    if (byte < 32 || byte > 126) table[n++] = {byte == 255 ? U'\u00A0' : kGlyphs[byte], static_cast<std::uint8_t>(byte)};
  std::sort(table.begin(), table.end());
  return table;
}();

// Sorting puts equal characters side by side, so comparing neighbours finds every duplicate; with
// one, the search could return just the lower byte.
static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](const Reverse& a, const Reverse& b) { return a.first == b.first; }) ==
                  kReverse.end(),
              "two bytes share a glyph");

}  // namespace

std::string_view Cp437Glyph(std::uint8_t byte) {
  const Utf8& u = kUtf8[byte];
  // The view points into the static table, so it stays valid for the whole run.
  return {u.bytes.data(), u.size};
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character >= 32 && character <= 126) return static_cast<std::uint8_t>(character);
  // No entry has byte 0, so this pair sorts just before the character's own entry, if there is
  // one.
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), Reverse{character, 0});
  if (it == kReverse.end() || it->first != character) return std::nullopt;
  return it->second;
}

}  // namespace platform
