#pragma once
// The four calculators as data: each one's screen, form, labels, inputs, formulas, results,
// question row, help number and printed item line. One cycle (calculator.hpp) runs them all.
#include <string_view>
#include <variant>
#include <vector>

#include "pricing/forms.hpp"
#include "pricing/screen_id.hpp"
#include "pricing/screen_kit.hpp"
#include "pricing/state.hpp"

namespace pricing {

using NumberField = console::Number PricingState::*;
using Formula = void (*)(PricingState&);

struct Placed {
  int row = 1;
  int column = 1;
  std::string_view text;
};

// Labels drawn again over the form in their own colour.
struct LabelGroup {
  Colour colour;
  std::vector<Placed> labels;
};

// The steps after the description, in the order the screen runs them.
struct ColourStep {
  Colour colour;
};
struct InputStep {  // PromptInput of a Number
  int row = 1;
  int column = 1;
  std::string_view prompt;
  NumberField field = nullptr;
};
struct ComputeStep {
  Formula formula = nullptr;
};
struct ResultStep {  // a picture, or the plain form when `pattern` is empty; then PutLine(`after`)
  int row = 1;
  int column = 1;
  std::string_view pattern;
  NumberField field = nullptr;
  std::string_view after;
};
using Step = std::variant<ColourStep, InputStep, ComputeStep, ResultStep>;

// One field of a printed item line: PrinterTab(column), then one PrinterPut.
struct ItemField {
  enum class Form : std::uint8_t { Description, Picture, PlainPercent };
  int column = 1;
  Form form = Form::Description;
  NumberField field = nullptr;
  std::string_view pattern;
};

struct CalculatorDescription {
  CalculatorId id;
  Colour screenColour;  // the opening colours, in which the title is written
  Placed title;
  Colour formColour;
  Form form;
  std::string_view helpKey;  // on the key bar, e.g. "F7=[HELP]"
  std::vector<LabelGroup> labels;
  Colour inputColour;  // the description is read, and the inputs echoed, in these
  int descriptionRow = 1;
  int inputColumn = 1;
  std::string_view helpNumber;  // a description of exactly this opens the help page
  std::vector<Step> steps;
  int questionRow = 1;  // "PRINT THIS ITEM" and "ANOTHER ITEM", both at column 2
  Formula itemFormula = nullptr;  // values only the printed line needs
  std::vector<ItemField> item;
};

const CalculatorDescription& Describe(CalculatorId id);

}  // namespace pricing
