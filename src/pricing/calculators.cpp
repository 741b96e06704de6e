#include "pricing/calculators.hpp"

#include <array>

#include "pricing/formulas.hpp"

namespace pricing {

namespace {

using L = FormLine;
using S = PricingState;

constexpr Colour kResultColour{15, 0};

constexpr ItemField Description() { return {1, ItemField::Form::Description, nullptr, ""}; }
constexpr ItemField Picture(int column, NumberField field, std::string_view pattern) {
  return {column, ItemField::Form::Picture, field, pattern};
}
constexpr ItemField PlainPercent(int column, NumberField field) {
  return {column, ItemField::Form::PlainPercent, field, ""};
}

std::array<CalculatorDescription, 4> MakeDescriptions() {
  return {{
      {
          .id = CalculatorId::MarkupOnCost,
          .screenColour = {10, 0},
          .title = {2, 27, "M A R K U P   O N   C O S T"},
          .formColour = {11, 0},
          .form = {.firstRow = 5,
                   .labelWidth = 22,
                   .valueWidth = 52,
                   .rows = {{L::Top},
                            {L::Label, " PRODUCT DESCRIPTION"},
                            {L::Thin},
                            {L::Label, " ORIGINAL COST"},
                            {L::Thin},
                            {L::Label, " PERCENT (%) MARKUP"},
                            {L::Double},
                            {L::Double},
                            {L::Label, " SELLING PRICE"},
                            {L::Bottom}}},
          .helpKey = "F7=[HELP]",
          .labels = {{{14, 0}, {{6, 4, "PRODUCT DESCRIPTION"}, {8, 4, "ORIGINAL COST"}, {10, 4, "PERCENT (%) MARKUP"}}},
                     {{12, 0}, {{13, 4, "SELLING PRICE"}}}},
          .inputColour = {7, 0},
          .descriptionRow = 6,
          .inputColumn = 27,
          .helpNumber = "7",
          .steps = {InputStep{8, 27, "$", &S::cost}, InputStep{10, 27, "", &S::percentMarkup},
                    ComputeStep{formulas::MarkupOnCost}, ColourStep{kResultColour},
                    ResultStep{13, 27, "$$###,###.##", &S::sellingPrice, ""}},
          .questionRow = 16,
          .itemFormula = nullptr,
          .item = {Description(),
                   Picture(28, &S::cost, "##,###.##"),
                   PlainPercent(44, &S::percentMarkup),
                   Picture(54, &S::dollarMarkup, "##,###.##"),
                   Picture(65, &S::sellingPrice, "##,###.##")},
      },
      {
          .id = CalculatorId::MarkupOnSellingPrice,
          .screenColour = {11, 0},
          .title = {2, 17, "M A R K U P   O N   S E L L I N G   P R I C E"},
          .formColour = {14, 0},
          .form = {.firstRow = 4,
                   .labelWidth = 16,
                   .valueWidth = 58,
                   .rows = {{L::Top},
                            {L::Label, " DESCRIPTION"},
                            {L::Thin},
                            {L::Label, " ORIGINAL COST"},
                            {L::Thin},
                            {L::Label, " SELLING PRICE"},
                            {L::Double},
                            {L::Double},
                            {L::Label, " % MARKUP"},
                            {L::Thin},
                            {L::Label, " $ MARKUP"},
                            {L::Bottom}}},
          .helpKey = "F8=[HELP]",
          .labels = {},
          .inputColour = {15, 0},
          .descriptionRow = 5,
          .inputColumn = 22,
          .helpNumber = "8",
          .steps = {InputStep{7, 22, "$", &S::cost}, InputStep{9, 22, "$", &S::sellingPrice},
                    ComputeStep{formulas::MarkupOnSellingPrice},
                    ResultStep{12, 22, "###.###%", &S::percentMarkup, ""},
                    ResultStep{14, 22, "$$##,###.##", &S::dollarMarkup, ""}},
          .questionRow = 16,
          .itemFormula = nullptr,
          .item = {Description(),
                   Picture(28, &S::cost, "##,###.##"),
                   PlainPercent(40, &S::percentMarkup),
                   Picture(54, &S::dollarMarkup, "##,###.##"),
                   Picture(65, &S::sellingPrice, "##,###.##")},
      },
      {
          .id = CalculatorId::PresentMarkup,
          .screenColour = {11, 0},
          .title = {2, 16, "D E T E R M I N E   P R E S E N T   M A R K U P"},
          .formColour = {14, 0},
          .form = {.firstRow = 5,
                   .labelWidth = 26,
                   .valueWidth = 48,
                   .rows = {{L::Top},
                            {L::Label, " PRODUCT DESCRIPTION"},
                            {L::Thin},
                            {L::Label, " ORIGINAL COST"},
                            {L::Thin},
                            {L::Label, " SELLING PRICE"},
                            {L::Double},
                            {L::Double},
                            {L::Label, " $ MARKUP"},
                            {L::Thin},
                            {L::Label, " MARKUP ON COST"},
                            {L::Thin},
                            {L::Label, " MARKUP ON SELLING PRICE"},
                            {L::Bottom}}},
          .helpKey = "F9=[HELP]",
          .labels = {{{12, 0}, {{6, 4, "PRODUCT DESCRIPTION"}, {8, 4, "ORIGINAL COST"}, {10, 4, "SELLING PRICE"}}},
                     {{10, 0}, {{13, 4, "$ MARKUP"}, {15, 4, "MARKUP ON COST"}, {17, 4, "MARKUP ON SELLING PRICE"}}}},
          .inputColour = {7, 0},
          .descriptionRow = 6,
          .inputColumn = 32,
          .helpNumber = "9",
          .steps = {InputStep{8, 32, "$", &S::cost}, InputStep{10, 32, "$", &S::sellingPrice},
                    ComputeStep{formulas::PresentMarkup}, ColourStep{kResultColour},
                    ResultStep{13, 32, "$$##,###.##", &S::dollarMarkup, ""},
                    ResultStep{15, 32, "", &S::markupOnCost, "%"},
                    ResultStep{17, 32, "", &S::markupOnSelling, "%"}},
          .questionRow = 20,
          .itemFormula = nullptr,
          .item = {Description(),
                   Picture(20, &S::cost, "##,###.##"),
                   Picture(31, &S::dollarMarkup, "##,###.##"),
                   Picture(45, &S::markupOnCost, "###.###%"),
                   Picture(57, &S::markupOnSelling, "###.###%"),
                   Picture(70, &S::sellingPrice, "##,###.##")},
      },
      {
          .id = CalculatorId::Markdown,
          .screenColour = {14, 0},
          .title = {2, 15, "M A R K D O W N   O N   S E L L I N G   P R I C E"},
          .formColour = {10, 0},
          .form = {.firstRow = 5,
                   .labelWidth = 26,
                   .valueWidth = 48,
                   .rows = {{L::Top},
                            {L::Label, " PRODUCT DESCRIPTION"},
                            {L::Thin},
                            {L::Label, " ORIGINAL COST"},
                            {L::Thin},
                            {L::Label, " SELLING PRICE"},
                            {L::Double},
                            {L::Label, " PRESENT MARKUP"},
                            {L::Double},
                            {L::Label, " DESIRED MARKDOWN [$]"},
                            {L::Double},
                            {L::Double},
                            {L::Label, " MARKUP ON ORIGINAL COST"},
                            {L::Thin},
                            {L::Label, " MARKDOWN ON SELL PRICE"},
                            {L::Bottom}}},
          .helpKey = "F10=[HELP]",
          .labels = {{{11, 0},
                      {{6, 4, "PRODUCT DESCRIPTION"},
                       {8, 4, "ORIGINAL COST"},
                       {10, 4, "SELLING PRICE"},
                       {14, 4, "DESIRED MARKDOWN [$]"}}},
                     {{12, 0}, {{12, 4, "PRESENT MARKUP"}, {17, 4, "MARKUP ON ORIGINAL COST"}}},
                     {{13, 0}, {{19, 4, "MARKDOWN ON SELL PRICE"}}}},
          .inputColour = {7, 0},
          .descriptionRow = 6,
          .inputColumn = 32,
          .helpNumber = "10",
          // The only calculator that shows a result between two inputs.
          .steps = {InputStep{8, 32, "$", &S::cost}, InputStep{10, 32, "$", &S::sellingPrice},
                    ColourStep{kResultColour}, ComputeStep{formulas::MarkdownPresentMarkup},
                    ResultStep{12, 32, "", &S::presentMarkup, ""}, ColourStep{{7, 0}},
                    InputStep{14, 32, "$", &S::desiredMarkdown}, ColourStep{kResultColour},
                    ComputeStep{formulas::Markdown},
                    ResultStep{17, 32, "###.###%", &S::markupOnOriginalCost, ""},
                    ResultStep{19, 32, "###.###%", &S::markdownOnSellPrice, ""}},
          .questionRow = 22,
          .itemFormula = formulas::MarkdownNewSellingPrice,
          .item = {Description(),
                   Picture(20, &S::cost, "##,###.##"),
                   Picture(31, &S::desiredMarkdown, "##,###.##"),
                   Picture(45, &S::markupOnOriginalCost, "###.###%"),
                   Picture(57, &S::markdownOnSellPrice, "###.###%"),
                   Picture(70, &S::newSellingPrice, "##,###.##")},
      },
  }};
}

}  // namespace

const CalculatorDescription& Describe(CalculatorId id) {
  static const std::array<CalculatorDescription, 4> descriptions = MakeDescriptions();
  return descriptions[static_cast<std::size_t>(id)];
}

}  // namespace pricing
