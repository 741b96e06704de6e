/*
 * Builds framed rows as strings of code-page-437 bytes and draws each with its own Locate and
 * PutLine. The box functions make a one-column frame; the form functions turn a Form table into
 * two columns with matching rules. Frame and positions come from the same Form measurements, so a
 * value written at RowNumber and ValueColumn lands inside the drawn frame, and RowOf gives the
 * index that RowNumber takes.
 */
#include "pricing/forms.hpp"

#include <algorithm>
#include <cstdlib>

#include "pricing/glyphs.hpp"
#include "pricing/text_pieces.hpp"

namespace pricing {

namespace g = glyph;

console::Text BoxTop(int innerWidth) {
  return g::kDoubleTopLeft + Repeat(g::kDoubleHorizontal, innerWidth) + g::kDoubleTopRight;
}

console::Text BoxSide(std::string_view text, int innerWidth) {
  return g::kDoubleVertical + PadRight(text, innerWidth) + g::kDoubleVertical;
}

console::Text BoxBottom(int innerWidth) {
  return g::kDoubleBottomLeft + Repeat(g::kDoubleHorizontal, innerWidth) + g::kDoubleBottomRight;
}

// Takes innerRows + 2 screen rows: with row 5 and three inner rows, the top is on 5, the sides on
// 6 to 8 and the bottom on 9.
void DrawBox(console::Console& console, int row, int column, int innerWidth, int innerRows) {
  console.Locate(row, column);
  console.PutLine(BoxTop(innerWidth));
  for (int i = 1; i <= innerRows; ++i) {
    console.Locate(row + i, column);
    console.PutLine(BoxSide("", innerWidth));
  }
  console.Locate(row + innerRows + 1, column);
  console.PutLine(BoxBottom(innerWidth));
}

namespace {

console::Text Rule(char left, char fill, char middle, char right, int labelWidth, int valueWidth) {
  return left + Repeat(fill, labelWidth) + middle + Repeat(fill, valueWidth) + right;
}

}  // namespace

int RowNumber(const Form& form, std::size_t index) { return form.firstRow + static_cast<int>(index); }

int LabelColumn(const Form& form) { return form.column + 2; }

// The 2 counts the left and middle sides. With column 1, labelWidth 20 and valueIndent 1, the
// middle side is in column 22 and values start in column 24, after one blank.
int ValueColumn(const Form& form) { return form.column + form.labelWidth + 2 + form.valueIndent; }

std::size_t RowOf(const Form& form, Field field) {
  const auto row = std::ranges::find(form.rows, field, &FormRow::field);
  // Rule rows keep the default field and kind None, so a search that hits one stops here too.
  if (row == form.rows.end() || row->kind == ValueKind::None) std::abort();  // a fault in the tables
  return static_cast<std::size_t>(row - form.rows.begin());
}

console::Text FormRowText(const Form& form, const FormRow& row) {
  const int l = form.labelWidth;
  const int v = form.valueWidth;
  switch (row.line) {
    case FormLine::Top: return Rule(g::kTopLeft, g::kHorizontal, g::kTeeDown, g::kTopRight, l, v);
    case FormLine::Thin: return Rule(g::kTeeRight, g::kHorizontal, g::kCross, g::kTeeLeft, l, v);
    case FormLine::Double:
      return Rule(g::kMixedTeeRight, g::kDoubleHorizontal, g::kMixedCross, g::kMixedTeeLeft, l, v);
    case FormLine::Bottom: return Rule(g::kBottomLeft, g::kHorizontal, g::kTeeUp, g::kBottomRight, l, v);
    case FormLine::Label: break;
  }
  // Labels and rules both come to labelWidth + valueWidth + 3 characters, which keeps the sides
  // aligned.
  return g::kVertical + PadRight(Join({" ", row.label}), l) + g::kVertical + Repeat(' ', v) + g::kVertical;
}

void DrawForm(console::Console& console, const Form& form) {
  for (std::size_t i = 0; i < form.rows.size(); ++i) {
    console.Locate(RowNumber(form, i), form.column);
    console.PutLine(FormRowText(form, form.rows[i]));
  }
}

}  // namespace pricing
