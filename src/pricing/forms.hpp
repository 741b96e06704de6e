#pragma once
// Building the framed rows the screens draw: double-line boxes, the two-column menu box and
// the calculators' label/value forms.
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.hpp"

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

struct FormRow {
  FormLine line = FormLine::Label;
  std::string_view label = {};
};

struct Form {
  int firstRow = 1;
  int labelWidth = 0;
  int valueWidth = 0;
  std::vector<FormRow> rows;
};

console::Text FormRowText(const Form& form, const FormRow& row);

// One Locate and PutLine per row, at `column`.
void DrawForm(console::Console& console, const Form& form, int column);

}  // namespace pricing
