#include "pricing/calculator.hpp"

#include <variant>

#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"
#include "pricing/price_list.hpp"
#include "pricing/screen_kit.hpp"

namespace pricing {

namespace {

constexpr int kFormColumn = 2;
constexpr int kKeyBarRow = 23;
constexpr Colour kKeyBarColour{15, 4};
constexpr std::string_view kMaker = "QUORVELLMERCANTILE ";
constexpr std::string_view kPrintQuestion = "PRINT THIS ITEM ? (Y/N) ";
constexpr std::string_view kAnotherQuestion = "       ANOTHER ITEM ? (Y/N)";

// "     F7=[HELP]", blanks to 58 characters, then the maker: 77 characters.
console::Text KeyBar(std::string_view helpKey) {
  return PadRight(Join({"     ", helpKey}), 58) + console::Text(kMaker);
}

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void RunStep(console::Console& console, PricingState& state, const Step& step) {
  std::visit(Overloaded{
                 [&](const ColourStep& s) { SetColour(console, s.colour); },
                 [&](const InputStep& s) {
                   console.Locate(s.row, s.column);
                   state.*s.field = console.PromptInputNumber(console::Text(s.prompt));
                 },
                 [&](const ComputeStep& s) { s.formula(state); },
                 [&](const ResultStep& s) {
                   console.Locate(s.row, s.column);
                   if (s.pattern.empty())
                     console.PutNumber(state.*s.field);
                   else
                     console.PutPicture(console::Text(s.pattern), state.*s.field);
                   if (s.after.empty())
                     console.NewLine();
                   else
                     console.PutLine(console::Text(s.after));
                 },
             },
             step);
}

}  // namespace

ScreenId CalculatorScreen(console::Console& console, PricingState& state, const CalculatorDescription& calculator) {
  OpenScreen(console, calculator.screenColour);
  console.Locate(calculator.title.row, calculator.title.column);
  console.PutLine(console::Text(calculator.title.text));

  SetColour(console, calculator.formColour);
  DrawForm(console, calculator.form, kFormColumn);

  SetColour(console, kKeyBarColour);
  console.Locate(kKeyBarRow, kFormColumn);
  console.PutLine(KeyBar(calculator.helpKey));

  for (const LabelGroup& group : calculator.labels) {
    SetColour(console, group.colour);
    for (const Placed& label : group.labels) {
      console.Locate(label.row, label.column);
      console.PutLine(console::Text(label.text));
    }
  }

  SetColour(console, calculator.inputColour);
  console.Locate(calculator.descriptionRow, calculator.inputColumn);
  state.description = console.LineInput("");
  if (state.description == calculator.helpNumber) return ScreenId::Of(ScreenId::Kind::CalculatorHelp, calculator.id);

  for (const Step& step : calculator.steps) RunStep(console, state, step);

  if (IsYes(state.printedCopy)) {
    console.Locate(calculator.questionRow, kFormColumn);
    state.printItemAnswer = console.PromptInputText(console::Text(kPrintQuestion));
    if (IsYes(state.printItemAnswer)) PriceListItem(console, state, calculator);
  }

  for (;;) {
    console.Locate(calculator.questionRow, kFormColumn);
    state.anotherItemAnswer = console.PromptInputText(console::Text(kAnotherQuestion));
    if (IsYes(state.anotherItemAnswer)) return ScreenId::Of(ScreenId::Kind::Calculator, calculator.id);
    if (IsNo(state.anotherItemAnswer)) return ScreenId::Of(ScreenId::Kind::MainMenu);
  }
}

}  // namespace pricing
