/*
 * Draws a HelpPage as a double-line frame with titled rules, then holds it until Enter. The frame
 * is pushed right by the page's indent, and its rows are printed downwards from two blank lines.
 */
#include "pricing/help.hpp"

#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/screen_kit.hpp"

namespace pricing {

namespace {

constexpr Color kHelpColor{15, 1};

// Six characters surround the title and fill: two corners, two brackets and two blanks. The page's
// counts must allow for them, as nothing here adjusts the rule to page.width.
console::Text TitledRule(char left, const FrameTitle& title, char right) {
  return left + Repeat(glyph::kDoubleHorizontal, title.before) + title.open + ' ' + console::Text(title.title) + ' ' +
         title.close + Repeat(glyph::kDoubleHorizontal, title.after) + right;
}

}  // namespace

void HelpScreen(console::Console& console, PricingState& state, const HelpPage& page) {
  OpenScreen(console, kHelpColor);
  console.PutLine("");
  console.PutLine("");
  const console::Text indent = Repeat(' ', page.indent);
  // The two sides take one column each.
  const int inner = page.width - 2;
  console.PutLine(indent + TitledRule(glyph::kDoubleTopLeft, page.top, glyph::kDoubleTopRight));
  for (const std::string_view line : page.lines)
    console.PutLine(indent + glyph::kDoubleVertical + PadRight(line, inner) + glyph::kDoubleVertical);
  console.PutLine(indent + TitledRule(glyph::kDoubleBottomLeft, page.bottom, glyph::kDoubleBottomRight));

  // A key still waiting after the Enter (the rest of a soft text) means another wait.
  do {
    // The loop ends on an empty poll, so state.choice is empty on return.
    state.choice = console.PromptInputText("");
    state.choice = console.PollKey();
  } while (!state.choice.empty());
}

}  // namespace pricing
