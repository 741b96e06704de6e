#pragma once
// The four calculators as data: each one's screen, form (its labels, inputs and results),
// formulas, question row, help number and price list. One cycle (calculator.hpp) runs them all.
#include <string_view>
#include <variant>
#include <vector>

#include "pricing/forms.hpp"
#include "pricing/formulas.hpp"
#include "pricing/price_list.hpp"
#include "pricing/screen_id.hpp"
#include "pricing/screen_kit.hpp"
#include "pricing/state.hpp"

namespace pricing {

struct Placed {
  int row = 1;
  int column = 1;
  std::string_view text;
};

// The steps after the description, in the order the screen runs them.
struct ColorStep {
  Color color;
};
struct RowStep {  // the input or the result of the form row that holds `field`
  NumberField field = nullptr;
};
struct ComputeStep {
  Formula formula = nullptr;
};
using Step = std::variant<ColorStep, RowStep, ComputeStep>;

struct CalculatorDescription {
  CalculatorId id;
  Color screenColor;  // the opening colours, in which the title is written
  Placed title;
  Color formColor;
  Form form;  // its row holding `description` is where the description is read
  std::string_view helpKey;  // on the key bar, e.g. "F7=[HELP]"
  Color inputColor;  // the description is read, and the inputs echoed, in these
  std::string_view helpNumber;  // a description of exactly this opens the help page
  std::vector<Step> steps;
  int questionRow = 1;  // "PRINT THIS ITEM" and "ANOTHER ITEM", both at column 2
  PriceList priceList;
};

const CalculatorDescription& Describe(CalculatorId id);

}  // namespace pricing
