/*
 * Draws the menu once and then reads choices until one matches a row of the selection table, whose
 * ScreenId tells the caller which screen follows. A calculator is reached through the printed-copy
 * question, which leaves its answer in the shared PricingState and, on a yes, prints the list's
 * heading before the calculator opens. The quit screen ends the program instead of naming a next
 * screen.
 */
#include "pricing/main_menu.hpp"

#include <array>
#include <string>
#include <string_view>

#include "pricing/calculators.hpp"
#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/price_list.hpp"
#include "pricing/screen_kit.hpp"

namespace pricing {

namespace {

using Kind = ScreenId::Kind;

constexpr std::string_view kQuickSelect =
    "  QUICK SELECT     F1=[1]    F2=[2]    F3=[3]    F4=[4]    F5=[5]    F6=[HELP]  ";
static_assert(kQuickSelect.size() == 80);
constexpr std::string_view kHeading = "SELECT OPTION BY NUMBER";
constexpr std::array<std::string_view, 5> kOptionNames = {
    " MARKUP ON COST", " MARKUP ON SELLING PRICE", " DETERMINE PRESENT MARKUP", " MARKDOWN ON SELLING PRICE",
    " QUIT PROGRAM - RETURN TO DOS"};
constexpr int kNumberWidth = 3;
// The box is 1 + 3 + 1 + 31 + 1 = 37 columns wide. PadRight does not cut, so a name longer than 31
// characters would push the right side out of line.
constexpr int kNameWidth = 31;
constexpr int kBoxRow = 4;
constexpr int kBoxColumn = 2;

struct Selection {
  std::string_view choice;
  ScreenId next;
};
// Choices 6 to 10 work although the box lists only 1 to 5. The typed text must equal an entry
// exactly, so "01" matches nothing.
constexpr std::array<Selection, 10> kSelections = {{
    {"1", ScreenId::Of(Kind::AskPrintedCopy, CalculatorId::MarkupOnCost)},
    {"2", ScreenId::Of(Kind::AskPrintedCopy, CalculatorId::MarkupOnSellingPrice)},
    {"3", ScreenId::Of(Kind::AskPrintedCopy, CalculatorId::PresentMarkup)},
    {"4", ScreenId::Of(Kind::AskPrintedCopy, CalculatorId::Markdown)},
    {"5", ScreenId::Of(Kind::Quit)},
    {"6", ScreenId::Of(Kind::MainMenuHelp)},
    {"7", ScreenId::Of(Kind::CalculatorHelp, CalculatorId::MarkupOnCost)},
    {"8", ScreenId::Of(Kind::CalculatorHelp, CalculatorId::MarkupOnSellingPrice)},
    {"9", ScreenId::Of(Kind::CalculatorHelp, CalculatorId::PresentMarkup)},
    {"10", ScreenId::Of(Kind::CalculatorHelp, CalculatorId::Markdown)},
}};

constexpr std::string_view kPrintedCopyQuestion = "DO YOU WANT A PRINTED COPY (Y/N) ?";
constexpr std::string_view kFarewell =
    "         YOU HAVE BEEN USING -TALLYCRAFTWORK- FROM QUORVELLMERCANTILE          ";
static_assert(kFarewell.size() == 79);

namespace g = glyph;

console::Text MenuRule(char left, char middle, char right) {
  return left + Repeat(g::kDoubleHorizontal, kNumberWidth) + middle + Repeat(g::kDoubleHorizontal, kNameWidth) + right;
}

// Five names, the four rules between them and the two outer rules make 11 lines, rows 4 to 14,
// with the names on rows 5, 7, 9, 11 and 13.
void DrawMenuBox(console::Console& console) {
  int row = kBoxRow;
  const auto put = [&](const console::Text& line) {
    console.Locate(row++, kBoxColumn);
    console.PutLine(line);
  };
  put(MenuRule(g::kDoubleTopLeft, g::kDoubleTeeDown, g::kDoubleTopRight));
  for (std::size_t i = 0; i < kOptionNames.size(); ++i) {
    if (i > 0) put(MenuRule(g::kDoubleTeeRight, g::kDoubleCross, g::kDoubleTeeLeft));
    put(g::kDoubleVertical + Repeat(' ', kNumberWidth) + g::kDoubleVertical + PadRight(kOptionNames[i], kNameWidth) +
        g::kDoubleVertical);
  }
  put(MenuRule(g::kDoubleBottomLeft, g::kDoubleTeeUp, g::kDoubleBottomRight));
}

}  // namespace

ScreenId MainMenu(console::Console& console, PricingState& state) {
  // The carriage return enters the number along with typing it, so one key press makes a
  // selection.
  for (int n = 1; n <= 10; ++n) console.DefineSoftKey(n, std::to_string(n) + '\r');

  // The key line goes off before the bar is drawn on row 25: a Ctrl+T typed at an earlier
  // input must not make the bar's Locate fail.
  console.ClearScreen();
  console.SetColor(11, 0);
  console.HideKeyLine();
  console.ClearScreen();

  // The bar's line end scrolls the text window, which paints row 24 in the bar's colours.
  console.SetColor(15, 4);
  console.Locate(25, 1);
  console.PutLine(console::Text(kQuickSelect));
  console.SetColor(11, 0);
  console.Locate(2, 2);
  console.PutLine(console::Text(kHeading));
  console.Locate(3, 2);
  console.SetColor(15, 0);
  console.PutLine("#");
  console.SetColor(14, 0);
  DrawMenuBox(console);
  console.SetColor(15, 0);
  for (std::size_t i = 0; i < kOptionNames.size(); ++i) {
    // Must follow the box, whose blank number cells would overwrite the digits. Option 5 (i = 4)
    // lands on row 4 + 1 + 8 = 13.
    console.Locate(kBoxRow + 1 + 2 * static_cast<int>(i), 4);
    console.PutLine(std::to_string(i + 1));
  }

  // The menu is not redrawn between attempts; each one is typed over row 3.
  for (;;) {
    console.SetColor(15, 0);
    console.Locate(3, 2);
    state.choice = console.PromptInputText("");
    for (const Selection& selection : kSelections)
      if (state.choice == selection.choice) return selection.next;
  }
}

ScreenId AskPrintedCopy(console::Console& console, PricingState& state, CalculatorId calculator) {
  OpenScreen(console, {15, 0});
  console.Locate(12, 23);
  state.printedCopy = console.PromptInputText(console::Text(kPrintedCopyQuestion));
  // Any answer but Y or y, an empty one included, counts as no and still leads on to the
  // calculator.
  if (IsYes(state.printedCopy)) PriceListHeader(console, state, Describe(calculator).priceList);
  return ScreenId::Of(Kind::Calculator, calculator);
}

void QuitScreen(console::Console& console) {
  OpenScreen(console, {7, 0});
  console.SetColor(15, 9);
  console.PutLine(console::Text(kFarewell));
  // QuitScreen is declared [[noreturn]], so this call must not come back.
  console.EndProgram();
}

}  // namespace pricing
