/*
 * Checks the code page 437 tables in both directions, byte to UTF-8 glyph and code point back to
 * byte. Two sweeps over the byte range test general rules, and two tables pin single pairs.
 * OneUtf8Character decodes a glyph so that it can be compared or mapped back.
 */
#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/cp437_character.hpp"

namespace {

using platform::Cp437Glyph;
using testing_support::OneUtf8Character;
using platform::UnicodeToCp437;

TEST(Cp437, EveryGlyphIsOneValidCharacterAndNoControl) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string_view glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    const auto c = OneUtf8Character(glyph);
    // An assertion, since the lines below dereference the optional.
    ASSERT_TRUE(c.has_value());
    EXPECT_GE(*c, U' ');
    EXPECT_FALSE(*c >= 0x7F && *c < 0xA0);  // neither DEL nor a C1 control
  }
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
  // Bytes 0 and 255 stay out of the round trip: 0 shows as a space, and a space maps back to 32.
  for (int byte = 1; byte < 255; ++byte) {
    SCOPED_TRACE(byte);
    const auto c = OneUtf8Character(Cp437Glyph(static_cast<std::uint8_t>(byte)));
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
    // Empty means no byte: U+007F is refused, while 127 is reached by typing ⌂.
    std::optional<std::uint8_t> byte;
  } cases[] = {
      {U'é', 130},     {U'½', 171},        {U'ñ', 164},      {U'£', 156},       {U'a', 'a'},
      {U'~', '~'},     {U'\u00A0', 255},   {U'☺', 1},        {U'§', 21},        {U'⌂', 127},
      {U'€', {}},      {U'ø', {}},         {U'\u0000', {}},  {U'\n', {}},       {U'\u007F', {}},
      {U'\u0085', {}}, {U'😀', {}},        {char32_t{0x110000}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(UnicodeToCp437(c.typed), c.byte) << std::hex << unsigned(c.typed);
}

}  // namespace
