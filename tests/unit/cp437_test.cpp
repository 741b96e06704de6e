/*
 * Checks the mapping between the 256 byte values and Unicode in both directions. The two loop
 * tests pass each glyph through a strict UTF-8 decoder, so a malformed table entry fails before
 * its value is compared. The two table tests then pin chosen pairs, which a consistent but wrong
 * mapping would otherwise survive.
 */
#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::Cp437Glyph;
using platform::UnicodeToCp437;

// Decodes one UTF-8 character that must fill the whole text; nullopt if it is not valid UTF-8.
std::optional<char32_t> DecodeOne(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Lead bytes 0x80 to 0xC1 get length 0: they are continuation bytes or could only start an
  // overlong form.
  const std::size_t length = b(0) < 0x80 ? 1 : b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : b(0) >= 0xC2 ? 2 : 0;
  if (length == 0 || text.size() != length || b(0) > 0xF4) return std::nullopt;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
  // C3 A9, 0xC3 gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  char32_t c = length == 1 ? b(0) : b(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b(i) & 0x3F);
  }
  // Indexed by length; a smaller value is overlong, as E0 80 80 would give 0 where three bytes
  // need at least 0x800.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

TEST(Cp437, EveryGlyphIsOneValidCharacterAndNoControl) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    const auto c = DecodeOne(glyph);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(*c, platform::Cp437Character(static_cast<std::uint8_t>(byte))) << "the glyph and the character differ";
    EXPECT_GE(*c, U' ');
    EXPECT_FALSE(*c >= 0x7F && *c < 0xA0);  // neither DEL nor a C1 control
  }
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
  // Byte 0 stays out because its glyph is a space, which maps back to 32.
  for (int byte = 1; byte < 255; ++byte) {
    SCOPED_TRACE(byte);
    const auto c = DecodeOne(Cp437Glyph(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(UnicodeToCp437(*c), std::optional<std::uint8_t>(static_cast<std::uint8_t>(byte)));
  }
  EXPECT_EQ(Cp437Glyph(0), " ");
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
}

TEST(Cp437, KnownGlyphs) {
  const struct {
    std::uint8_t byte;
    std::string_view glyph;
  } cases[] = {
      {1, "☺"},   {3, "♥"},   {13, "♪"},  {27, "←"},  {31, "▼"},  {65, "A"},  {126, "~"},
      {127, "⌂"}, {128, "Ç"}, {130, "é"}, {155, "¢"}, {158, "₧"}, {159, "ƒ"}, {171, "½"},
      {176, "░"}, {179, "│"}, {186, "║"}, {196, "─"}, {201, "╔"}, {205, "═"}, {219, "█"},
      {224, "α"}, {225, "ß"}, {227, "π"}, {230, "µ"}, {236, "∞"}, {248, "°"}, {250, "·"},
      {251, "√"}, {253, "²"}, {254, "■"},
  };
  // The cast makes a failure print the byte as a number, not as a character.
  for (const auto& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, TypedCharacters) {
  const struct {
    char32_t typed;
    std::optional<std::uint8_t> byte;
  } cases[] = {
      {U'é', 130},     {U'½', 171},        {U'ñ', 164},      {U'£', 156},       {U'a', 'a'},
      {U'~', '~'},     {U'\u00A0', 255},   {U'☺', 1},        {U'§', 21},        {U'⌂', 127},
      {U'€', {}},      {U'ø', {}},         {U'\u0000', {}},  {U'\n', {}},       {U'\u007F', {}},
      {U'\u0085', {}}, {U'😀', {}},        {char32_t{0x110000}, {}},
  };
  // An empty optional expects refusal, even for U+0000 and for 0x110000, one past the last code
  // point.
  for (const auto& c : cases) EXPECT_EQ(UnicodeToCp437(c.typed), c.byte) << std::hex << unsigned(c.typed);
}

}  // namespace
