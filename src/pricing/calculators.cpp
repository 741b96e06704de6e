/*
 * Holds the table of calculator descriptions and hands out one entry by its id. Small constexpr
 * builders make the form rows and printed columns, MakeDescriptions assembles them, and Describe
 * keeps the finished table for the rest of the run. Form rows, steps and printed columns refer to
 * numbers by pointers to PricingState members, so the same field ties together the place where a
 * value is typed, the formula that uses it and the column that prints it. A field named in a
 * RowStep therefore needs a row in the same calculator's form.
 */
#include "pricing/calculators.hpp"

#include <array>
#include <optional>

namespace pricing {

namespace {

using State = PricingState;
using Redrawn = std::optional<Color>;

// Set by a ColorStep ahead of the results, because a result is written in whatever colour is
// current. The markup on selling price calculator has no such step: its input colour is already
// {15, 0}.
constexpr Color kResultColor{15, 0};

// Form rows: the separators, and label rows with what their value column holds.
constexpr FormRow Rule(FormLine line) { return {.line = line}; }
// `prompt` is what the console shows when the value is read: "$" for amounts of money, empty for
// the description and the percentage. Leaving out `redrawn` gives an empty optional, and the label
// then keeps the colour the form was drawn in.
constexpr FormRow Input(std::string_view label, Field field, std::string_view prompt, Redrawn redrawn = {}) {
  return {.label = label, .kind = ValueKind::Input, .field = field, .prompt = prompt, .redrawn = redrawn};
}
// The pattern must not be empty, since an empty one is how a row asks for the plain form. `after`
// stays empty, so the line simply ends after the number.
constexpr FormRow Result(std::string_view label, NumberField field, std::string_view pattern, Redrawn redrawn = {}) {
  return {.label = label, .kind = ValueKind::Result, .field = field, .pattern = pattern, .redrawn = redrawn};
}
// A result in the plain form, followed by `after` on its line.
constexpr FormRow PlainResult(std::string_view label, NumberField field, std::string_view after,
                              Redrawn redrawn = {}) {
  // Leaving `pattern` at its empty default is what selects the plain form. With "%" as `after` the
  // sign follows the number and ends the line; with "", as for PRESENT MARKUP, a bare new line
  // does.
  return {.label = label, .kind = ValueKind::Result, .field = field, .after = after, .redrawn = redrawn};
}
constexpr FormRow kTop = Rule(FormLine::Top);
constexpr FormRow kThin = Rule(FormLine::Thin);
// Two of these in a row make two separators, and each takes a screen row of its own. In the first
// form SELLING PRICE is rows[8], so with firstRow 5 it stands on screen row 13; adding or removing
// a separator moves every row below it.
constexpr FormRow kDouble = Rule(FormLine::Double);
constexpr FormRow kBottom = Rule(FormLine::Bottom);

// Printed columns.
constexpr ItemField TextAt(int column, TextField field) { return {column, ItemField::Kind::Text, field}; }
// The pattern's length shows how much room the column needs: "##,###.##" is nine characters, so
// from column 70 it reaches column 78. A new column has to start beyond the end of the one before
// it.
constexpr ItemField PictureAt(int column, NumberField field, std::string_view pattern) {
  return {column, ItemField::Kind::Picture, field, pattern};
}
// No picture fixes the width here, so the gap before the next column has to hold the number. That
// column starts at 54 in both markup lists, which leaves ten characters from column 44 and
// fourteen from column 40.
constexpr ItemField PlainPercentAt(int column, NumberField field) {
  return {column, ItemField::Kind::PlainPercent, field};
}

// The two markup lists share their heading.
constexpr HeadingLine kMarkupHeading{
    "PRODUCT DESCRIPTION            COST       % MARKUP    $ MARKUP   SELLING PRICE "};

// The entries must stand in the numeric order of CalculatorId, because Describe uses the id as an
// index. In each form labelWidth and valueWidth add up to 74 (22+52, 16+58, 26+48, 26+48), which
// keeps the frames equally wide; widening one column means narrowing the other. questionRow has to
// lie below the form's last row and above the key bar on row 23: the markdown form has 16 rows
// from row 5, so it ends on row 20 and its questions go on row 22.
std::array<CalculatorDescription, 4> MakeDescriptions() {
  // Steps run strictly in the order listed, so each ComputeStep follows the RowSteps that read its
  // operands and precedes those that show its results. The description has no step, as it is read
  // before the first one. A price list may print a field that has no form row, such as
  // dollarMarkup in the first calculator or newSellingPrice in the last, where itemFormula is
  // given for it. Such a value never appears on the form.
  return {{
      {
          .id = CalculatorId::MarkupOnCost,
          .screenColor = {10, 0},
          .title = {2, 27, "M A R K U P   O N   C O S T"},
          .formColor = {11, 0},
          .form = {.firstRow = 5,
                   .column = 2,
                   .labelWidth = 22,
                   .valueWidth = 52,
                   .valueIndent = 1,
                   .rows = {kTop,
                            Input("PRODUCT DESCRIPTION", &State::description, "", Color{14, 0}),
                            kThin,
                            Input("ORIGINAL COST", &State::cost, "$", Color{14, 0}),
                            kThin,
                            Input("PERCENT (%) MARKUP", &State::percentMarkup, "", Color{14, 0}),
                            kDouble,
                            kDouble,
                            Result("SELLING PRICE", &State::sellingPrice, "$$###,###.##", Color{12, 0}),
                            kBottom}},
          .helpKey = "F7=[HELP]",
          .inputColor = {7, 0},
          .helpNumber = "7",
          .steps = {RowStep{&State::cost}, RowStep{&State::percentMarkup}, ComputeStep{formulas::MarkupOnCost},
                    ColorStep{kResultColor}, RowStep{&State::sellingPrice}},
          .questionRow = 16,
          .priceList = {.title = "MARKUP ON COST",
                        .heading = {kMarkupHeading},
                        .item = {TextAt(1, &State::description), PictureAt(28, &State::cost, "##,###.##"),
                                 PlainPercentAt(44, &State::percentMarkup),
                                 PictureAt(54, &State::dollarMarkup, "##,###.##"),
                                 PictureAt(65, &State::sellingPrice, "##,###.##")}},
      },
      {
          .id = CalculatorId::MarkupOnSellingPrice,
          .screenColor = {11, 0},
          .title = {2, 17, "M A R K U P   O N   S E L L I N G   P R I C E"},
          .formColor = {14, 0},
          // No label is drawn again: they keep the form's colour.
          .form = {.firstRow = 4,
                   .column = 2,
                   .labelWidth = 16,
                   .valueWidth = 58,
                   .valueIndent = 2,
                   .rows = {kTop,
                            Input("DESCRIPTION", &State::description, ""),
                            kThin,
                            Input("ORIGINAL COST", &State::cost, "$"),
                            kThin,
                            Input("SELLING PRICE", &State::sellingPrice, "$"),
                            kDouble,
                            kDouble,
                            Result("% MARKUP", &State::percentMarkup, "###.###%"),
                            kThin,
                            Result("$ MARKUP", &State::dollarMarkup, "$$##,###.##"),
                            kBottom}},
          .helpKey = "F8=[HELP]",
          .inputColor = {15, 0},
          .helpNumber = "8",
          .steps = {RowStep{&State::cost}, RowStep{&State::sellingPrice}, ComputeStep{formulas::MarkupOnSellingPrice},
                    RowStep{&State::percentMarkup}, RowStep{&State::dollarMarkup}},
          .questionRow = 16,
          .priceList = {.title = "MARKUP ON SELLING PRICE",
                        .heading = {kMarkupHeading},
                        .item = {TextAt(1, &State::description), PictureAt(28, &State::cost, "##,###.##"),
                                 PlainPercentAt(40, &State::percentMarkup),
                                 PictureAt(54, &State::dollarMarkup, "##,###.##"),
                                 PictureAt(65, &State::sellingPrice, "##,###.##")}},
      },
      {
          .id = CalculatorId::PresentMarkup,
          .screenColor = {11, 0},
          .title = {2, 16, "D E T E R M I N E   P R E S E N T   M A R K U P"},
          .formColor = {14, 0},
          .form = {.firstRow = 5,
                   .column = 2,
                   .labelWidth = 26,
                   .valueWidth = 48,
                   .valueIndent = 2,
                   .rows = {kTop,
                            Input("PRODUCT DESCRIPTION", &State::description, "", Color{12, 0}),
                            kThin,
                            Input("ORIGINAL COST", &State::cost, "$", Color{12, 0}),
                            kThin,
                            Input("SELLING PRICE", &State::sellingPrice, "$", Color{12, 0}),
                            kDouble,
                            kDouble,
                            Result("$ MARKUP", &State::dollarMarkup, "$$##,###.##", Color{10, 0}),
                            kThin,
                            PlainResult("MARKUP ON COST", &State::markupOnCost, "%", Color{10, 0}),
                            kThin,
                            PlainResult("MARKUP ON SELLING PRICE", &State::markupOnSelling, "%", Color{10, 0}),
                            kBottom}},
          .helpKey = "F9=[HELP]",
          .inputColor = {7, 0},
          .helpNumber = "9",
          .steps = {RowStep{&State::cost}, RowStep{&State::sellingPrice}, ComputeStep{formulas::PresentMarkup},
                    ColorStep{kResultColor}, RowStep{&State::dollarMarkup}, RowStep{&State::markupOnCost},
                    RowStep{&State::markupOnSelling}},
          .questionRow = 20,
          .priceList = {.title = "DETERMINATION OF PRESENT MARKUP",
                        .heading = {{"  PRODUCT           ORIGINAL     DOLLAR     % MARKUP     % MARKUP      SELLING "},
                                    {"DESCRIPTION           COST       MARKUP       COST      SELL PRICE      PRICE  "}},
                        .item = {TextAt(1, &State::description),
                                 PictureAt(20, &State::cost, "##,###.##"),
                                 PictureAt(31, &State::dollarMarkup, "##,###.##"),
                                 PictureAt(45, &State::markupOnCost, "###.###%"),
                                 PictureAt(57, &State::markupOnSelling, "###.###%"),
                                 PictureAt(70, &State::sellingPrice, "##,###.##")}},
      },
      {
          .id = CalculatorId::Markdown,
          .screenColor = {14, 0},
          .title = {2, 15, "M A R K D O W N   O N   S E L L I N G   P R I C E"},
          .formColor = {10, 0},
          .form = {.firstRow = 5,
                   .column = 2,
                   .labelWidth = 26,
                   .valueWidth = 48,
                   .valueIndent = 2,
                   .rows = {kTop,
                            Input("PRODUCT DESCRIPTION", &State::description, "", Color{11, 0}),
                            kThin,
                            Input("ORIGINAL COST", &State::cost, "$", Color{11, 0}),
                            kThin,
                            Input("SELLING PRICE", &State::sellingPrice, "$", Color{11, 0}),
                            kDouble,
                            PlainResult("PRESENT MARKUP", &State::presentMarkup, "", Color{12, 0}),
                            kDouble,
                            Input("DESIRED MARKDOWN [$]", &State::desiredMarkdown, "$", Color{11, 0}),
                            kDouble,
                            kDouble,
                            Result("MARKUP ON ORIGINAL COST", &State::markupOnOriginalCost, "###.###%", Color{12, 0}),
                            kThin,
                            Result("MARKDOWN ON SELL PRICE", &State::markdownOnSellPrice, "###.###%", Color{13, 0}),
                            kBottom}},
          .helpKey = "F10=[HELP]",
          .inputColor = {7, 0},
          .helpNumber = "10",
          // The only calculator that shows a result between two inputs.
          .steps = {RowStep{&State::cost}, RowStep{&State::sellingPrice}, ColorStep{kResultColor},
                    ComputeStep{formulas::MarkdownPresentMarkup}, RowStep{&State::presentMarkup}, ColorStep{{7, 0}},
                    RowStep{&State::desiredMarkdown}, ColorStep{kResultColor}, ComputeStep{formulas::Markdown},
                    RowStep{&State::markupOnOriginalCost}, RowStep{&State::markdownOnSellPrice}},
          .questionRow = 22,
          .priceList = {.title = "MARKDOWN ON SELLING PRICE",
                        .heading = {{"  PRODUCT           ORIGINAL     DOLLAR     % MARKUP    % MARKDOWN     SELLING "},
                                    {"DESCRIPTION           COST      MARKDOWN      COST      SELL PRICE      PRICE  "}},
                        .item = {TextAt(1, &State::description),
                                 PictureAt(20, &State::cost, "##,###.##"),
                                 PictureAt(31, &State::desiredMarkdown, "##,###.##"),
                                 PictureAt(45, &State::markupOnOriginalCost, "###.###%"),
                                 PictureAt(57, &State::markdownOnSellPrice, "###.###%"),
                                 PictureAt(70, &State::newSellingPrice, "##,###.##")},
                        .itemFormula = formulas::MarkdownNewSellingPrice},
      },
  }};
}

}  // namespace

// The reference stays valid until the program ends, so callers can hold it without copying the
// vectors inside.
const CalculatorDescription& Describe(CalculatorId id) {
  // Built on the first call and reused afterwards. The text members are views, which works because
  // they point to string literals that outlive the table; a view of a temporary string would
  // dangle here.
  static const std::array<CalculatorDescription, 4> descriptions = MakeDescriptions();
  // The index is not checked, so `id` must be one of the four values 0 to 3. An entry's own `id`
  // has to match its position too: the screen returns that `id` for another item, and a mismatch
  // would bring up a different calculator.
  return descriptions[static_cast<std::size_t>(id)];
}

}  // namespace pricing
