// The list as UTF-8 text for the printers that render text.
#include "platform/printing/printed_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::PrintedText;

TEST(PrintedTextTest, EachCharacterIsItselfAndTheLineEndsStay) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"ascii and line ends", "WIDGET  19.99\r\n\r\n", "WIDGET  19.99\r\n\r\n"},
      {"letters and currency", "CAF\x90 \xAB KG \x9C \x9B\x9D\x9E", "CAF\u00C9 \u00BD KG \u00A3 \u00A2\u00A5\u20A7"},
      {"box drawing and shades", "\xC4\xCD\xB0\xDB", "\u2500\u2550\u2591\u2588"},
      {"the house is a character", "\x7F", "\u2302"},
      {"255 is a no-break space", "A\xFF" "B", "A\u00A0B"},
      {"tab and form feed keep their meaning", "A\tB\fC", "A\tB\fC"},
      // What a typed description can carry (Ctrl+A, Ctrl+D, Ctrl+O ... Ctrl+Z), and the
      // other controls text has no meaning for, are left out: they took no column.
      {"other control bytes are left out",
       std::string("A\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A" "B\x00\x07\x08\x0B\x1B\x1C\x1F" "C", 21),
       "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintedText(c.cp437), c.text);
  }
}

TEST(PrintedTextTest, EveryPrintableByteIsOneCharacter) {
  for (int byte = 32; byte < 256; ++byte) {
    const std::string text = PrintedText(std::string(1, static_cast<char>(byte)));
    ASSERT_FALSE(text.empty()) << byte;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_EQ(text.size(), length) << "byte " << byte << " is not one UTF-8 character";
  }
}

}  // namespace
