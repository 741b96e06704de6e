#pragma once
// Building the framed rows the screens draw: double-line boxes, the two-column menu box and
// the calculators' label/value forms, with the places a form gives its labels and values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "pricing/screen_kit.hpp"
#include "pricing/state.hpp"

namespace pricing {

// A single-column box of double lines: top, side (a text padded to the inner width) and bottom.
console::Text BoxTop(int innerWidth);
console::Text BoxSide(std::string_view text, int innerWidth);
console::Text BoxBottom(int innerWidth);

// Draws a box of double lines from (row, column): the top, `innerRows` empty sides, the bottom.
void DrawBox(console::Console& console, int row, int column, int innerWidth, int innerRows);

// A calculator's form: a label column and a value column between single lines, with single
// or double separators.
enum class FormLine : std::uint8_t { Top, Label, Thin, Double, Bottom };

// A label row's value column: empty, a value typed there, or a result written there.
enum class ValueKind : std::uint8_t { None, Input, Result };

struct FormRow {
  FormLine line = FormLine::Label;
  std::string_view label = {};  // written after one blank
  ValueKind kind = ValueKind::None;
  Field field = {};
  std::string_view prompt = {};   // an input's prompt
  std::string_view pattern = {};  // a result's picture; empty for the plain form
  std::string_view after = {};    // written after a result; empty for a new line
  // The colour the label is drawn again in over the form; none keeps the form's colour.
  std::optional<Color> redrawn = {};
};

struct Form {
  int firstRow = 1;
  int column = 1;
  int labelWidth = 0;
  int valueWidth = 0;
  int valueIndent = 1;  // blanks between the value column's side and where values are written
  std::vector<FormRow> rows;
};

// The screen row of rows[index].
int RowNumber(const Form& form, std::size_t index);
// Where a label is drawn again over its row: after the side and the label's blank.
int LabelColumn(const Form& form);
// Where inputs are read and results written.
int ValueColumn(const Form& form);
// The index of the label row that holds `field`; every field a calculator reads or shows
// has one (the calculator tests run them all).
std::size_t RowOf(const Form& form, Field field);

console::Text FormRowText(const Form& form, const FormRow& row);

// One Locate and PutLine per row.
void DrawForm(console::Console& console, const Form& form);

}  // namespace pricing
