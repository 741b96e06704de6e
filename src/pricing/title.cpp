/*
 * Paints the opening screen at fixed positions, then waits for an Enter and sends the flow to the
 * main menu. Colour is console state that the next drawing call picks up, so each SetColor has to
 * come before the box or text it is meant for. What the user types lands in state.choice and is
 * drained again, so the menu starts with that field empty.
 */
#include "pricing/title.hpp"

#include "pricing/forms.hpp"
#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/screen_kit.hpp"
#include "pricing/title_texts.hpp"

namespace pricing {

namespace {

namespace t = title_texts;

void PutAt(console::Console& console, int row, int column, std::string_view text) {
  console.Locate(row, column);
  console.PutLine(console::Text(text));
}

}  // namespace

ScreenId TitleScreen(console::Console& console, PricingState& state) {
  console.ClearScreen();
  console.SetColor(7, 0);
  console.HideKeyLine();
  console.ClearScreen();

  console.SetColor(12, 1);
  DrawBox(console, 2, 10, 58, 7);
  console.SetColor(14, 1);
  PutAt(console, 3, 30, t::kMaker);
  console.SetColor(15, 1);
  PutAt(console, 6, 18, t::kProduct);
  console.SetColor(3, 1);
  PutAt(console, 9, 12, t::kVersion);

  console.SetColor(14, 4);
  DrawBox(console, 12, 10, 19, 4);
  console.SetColor(15, 4);
  PutAt(console, 13, 15, t::kCredits[0]);
  PutAt(console, 14, 12, t::kCredits[1]);
  PutAt(console, 15, 18, t::kCredits[2]);
  PutAt(console, 16, 12, t::kCredits[3]);

  console.SetColor(14, 2);
  DrawBox(console, 12, 32, 19, 2);
  console.SetColor(0, 2);
  PutAt(console, 13, 37, t::kWrittenFor);
  PutAt(console, 14, 34, t::kCustomer);

  console.SetColor(14, 5);
  // The top edge takes row 12, the six tool lines rows 13 to 18 and the bottom edge row 19.
  int row = 12;
  PutAt(console, row++, 54, BoxTop(14));
  for (const std::string_view line : t::kTools) PutAt(console, row++, 54, BoxSide(line, 14));
  PutAt(console, row, 54, BoxBottom(14));

  // The cursor is placed before the colour is set, for the bar and for the prompt.
  console.Locate(23, 10);
  console.SetColor(4, 7);
  console.PutLine(Join({t::kUnderlineLeft, Repeat(' ', 25), t::kUnderlineRight}));
  // Column 26 is 10 plus the 16 underscores of kUnderlineLeft, the first blank of the gap.
  console.Locate(23, 26);
  console.SetColor(1, 7);
  state.choice = console.PromptInputText(
      Join({t::kPromptStart, std::string_view(&glyph::kGuillemet, 1), glyph::kArrowTail, t::kPromptEnd}));
  DrainKeys(console, state.choice);
  return ScreenId::Of(ScreenId::Kind::MainMenu);
}

}  // namespace pricing
