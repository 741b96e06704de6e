// What the terminal's bytes type into a line: the terminal's bytes through the key decoder
// into the line editor of an in-process console. A character the printer cannot print rings
// the bell and types nothing, the typographic dashes and quotes type their plain twins, and a
// string the terminal sends unasked types nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.hpp"
#include "platform/input/key_decoder.hpp"
#include "support/screen_text.hpp"

namespace {

using console::Text;
using testing_support::TestConsole;

struct Edit {
  Text text;
  int bells;
};

// The bytes as a terminal sends them (one read), then Enter; the line edited at row 5.
Edit Typed(std::string_view bytes) {
  TestConsole t;
  platform::KeyDecoder decoder;
  std::vector<platform::DecodedEvent> events;
  decoder.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, platform::Clock::time_point{}, events);
  decoder.Finish(events);
  for (const auto& event : events)
    if (event.kind == platform::DecodedEvent::Kind::Key) t.keys.Press(event.key);
  t.keys.Enter();
  t.console.Locate(5, 1);
  const Text text = console::EditLine(t.console.screen(), t.console.keyboard());
  EXPECT_EQ(t.Row(5).substr(0, text.size()), std::string(text)) << "the line shows what it holds";
  return {text, t.display.bells};
}

TEST(TypedCharacters, TypographicDashesAndQuotesTypeTheirPlainTwins) {
  struct Case {
    std::string_view typed;
    Text text;
  };
  const Case cases[] = {
      {"10\xe2\x80\x93" "20", "10-20"},              // en dash
      {"A\xe2\x80\x94" "B", "A-B"},                  // em dash
      {"\xe2\x80\x98" "x\xe2\x80\x99", "'x'"},       // single quotation marks
      {"\xe2\x80\x9c" "5\xe2\x80\x9d", "\"5\""},     // double quotation marks
      {"caf\xc3\xa9", "caf\x82"},                    // é is code page 437's 130
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    const Edit edit = Typed(c.typed);
    EXPECT_EQ(edit.text, c.text);
    EXPECT_EQ(edit.bells, 0);
  }
}

TEST(TypedCharacters, OneThePrinterCannotPrintRingsTheBellAndTypesNothing) {
  struct Case {
    std::string_view typed;
    Text text;
    int bells;
  };
  const Case cases[] = {
      {"5\xe2\x82\xac", "5", 1},                        // €
      {"TM\xe2\x84\xa2" "x", "TMx", 1},                 // ™
      {"\xc5\x93uf", "uf", 1},                          // œ
      {"a\xf0\x9f\x98\x80\xe2\x80\xa6" "b", "ab", 2},   // an emoji and …
      {"\x1b[8364u", "", 1},                            // € in the keyboard protocol
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    const Edit edit = Typed(c.typed);
    EXPECT_EQ(edit.text, c.text);
    EXPECT_EQ(edit.bells, c.bells);
  }
}

TEST(TypedCharacters, StringsFromTheTerminalTypeNothing) {
  const std::string_view typed[] = {
      "12\x1bP>|xterm(390)\x1b\\" "34",              // an XTVERSION answer between keys
      "12\x1b]11;rgb:ffff/ffff/ffff\x07" "34",       // an OSC 11 answer
      "1\x1bP1$r2 q\x1b\\" "2\x1b_Gi=1;OK\x1b\\" "34",
  };
  for (const std::string_view bytes : typed) {
    SCOPED_TRACE(std::string(bytes));
    const Edit edit = Typed(bytes);
    EXPECT_EQ(edit.text, "1234");
    EXPECT_EQ(edit.bells, 0);
  }
}

}  // namespace
