/*
 * Runs one calculator from its opening screen to the choice of the next, with everything that
 * differs between calculators taken from its description. CalculatorScreen draws the form, reads
 * the description and hands each step to RunStep, which sets a colour, calls a formula or goes
 * through RunRow to read or write one number. The steps share their numbers only through
 * PricingState, so their order decides what a formula sees. No other screen is opened from here:
 * the ScreenId returned tells the caller what comes next.
 */
#include "pricing/calculator.hpp"

#include <algorithm>
#include <variant>
#include <vector>

#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/price_list.hpp"
#include "pricing/screen_kit.hpp"

namespace pricing {

namespace {

constexpr int kKeyBarRow = 23;
constexpr int kKeyBarColumn = 2;
constexpr int kQuestionColumn = 2;
constexpr Color kKeyBarColor{15, 4};
constexpr std::string_view kMaker = "QUORVELLMERCANTILE ";
constexpr std::string_view kPrintQuestion = "PRINT THIS ITEM ? (Y/N) ";
constexpr std::string_view kAnotherQuestion = "       ANOTHER ITEM ? (Y/N)";

// "     F7=[HELP]", blanks to 58 characters, then the maker: 77 characters.
console::Text KeyBar(std::string_view helpKey) {
  // The padding absorbs the key's length: after "F7=[HELP]" or the longer "F10=[HELP]" the maker
  // still starts at the 59th character.
  return PadRight(Join({"     ", helpKey}), 58) + console::Text(kMaker);
}

// Merges the lambdas into one visitor. A Step alternative that no lambda accepts fails to compile
// instead of being skipped.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Labels drawn again over the form, colour by colour in the order the colours first appear
// down the form, each colour's labels from the top.
void RedrawLabels(console::Console& console, const Form& form) {
  std::vector<Color> colors;
  for (const FormRow& row : form.rows)
    if (row.redrawn && std::ranges::find(colors, *row.redrawn) == colors.end()) colors.push_back(*row.redrawn);
  for (const Color color : colors) {
    SetColor(console, color);
    for (std::size_t i = 0; i < form.rows.size(); ++i) {
      // An empty `redrawn` equals no colour, so rows without one are passed over.
      if (form.rows[i].redrawn != color) continue;
      console.Locate(RowNumber(form, i), LabelColumn(form));
      console.PutLine(console::Text(form.rows[i].label));
    }
  }
}

// Reads the input, or writes the result, of the form row that holds `field`.
void RunRow(console::Console& console, PricingState& state, const Form& form, NumberField field) {
  const std::size_t index = RowOf(form, field);
  const FormRow& row = form.rows[index];
  console.Locate(RowNumber(form, index), ValueColumn(form));
  if (row.kind == ValueKind::Input) {
    state.*field = console.PromptInputNumber(console::Text(row.prompt));
    return;
  }
  if (row.pattern.empty())
    console.PutNumber(state.*field);
  else
    console.PutPicture(console::Text(row.pattern), state.*field);
  if (row.after.empty())
    console.NewLine();
  else
    console.PutLine(console::Text(row.after));
}

void RunStep(console::Console& console, PricingState& state, const Form& form, const Step& step) {
  std::visit(Overloaded{
                 [&](const ColorStep& s) { SetColor(console, s.color); },
                 [&](const RowStep& s) { RunRow(console, state, form, s.field); },
                 [&](const ComputeStep& s) { s.formula(state); },
             },
             step);
}

}  // namespace

ScreenId CalculatorScreen(console::Console& console, PricingState& state, const CalculatorDescription& calculator) {
  const Form& form = calculator.form;
  OpenScreen(console, calculator.screenColor);
  console.Locate(calculator.title.row, calculator.title.column);
  console.PutLine(console::Text(calculator.title.text));

  SetColor(console, calculator.formColor);
  DrawForm(console, form);

  SetColor(console, kKeyBarColor);
  console.Locate(kKeyBarRow, kKeyBarColumn);
  console.PutLine(KeyBar(calculator.helpKey));

  RedrawLabels(console, form);

  // Needed before the description is read: the colour still set is that of the last label redrawn
  // or, when none was, the key bar's.
  SetColor(console, calculator.inputColor);
  const std::size_t description = RowOf(form, &PricingState::description);
  console.Locate(RowNumber(form, description), ValueColumn(form));
  state.description = console.LineInput(console::Text(form.rows[description].prompt));
  // Leaves before any step runs, so the numbers in `state` stay as they were; only the description
  // has been replaced, by the help number.
  if (state.description == calculator.helpNumber) return ScreenId::Of(ScreenId::Kind::CalculatorHelp, calculator.id);

  for (const Step& step : calculator.steps) RunStep(console, state, form, step);

  if (IsYes(state.printedCopy)) {
    console.Locate(calculator.questionRow, kQuestionColumn);
    state.printItemAnswer = console.PromptInputText(console::Text(kPrintQuestion));
    if (IsYes(state.printItemAnswer)) PriceListItem(console, state, calculator.priceList);
  }

  // An answer that is neither yes nor no is asked for again at the same place. Yes returns this
  // calculator's own id, which starts the cycle over with a fresh form.
  for (;;) {
    console.Locate(calculator.questionRow, kQuestionColumn);
    state.anotherItemAnswer = console.PromptInputText(console::Text(kAnotherQuestion));
    if (IsYes(state.anotherItemAnswer)) return ScreenId::Of(ScreenId::Kind::Calculator, calculator.id);
    if (IsNo(state.anotherItemAnswer)) {
      // Back to the menu: a spooled printer prints the list of this calculator now.
      console.PrinterEndJob();
      return ScreenId::Of(ScreenId::Kind::MainMenu);
    }
  }
}

}  // namespace pricing
