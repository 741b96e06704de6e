#pragma once
// Reading one Text or Number item from a typed line, as the prompt input does: the item,
// then only blanks up to the end of the line.
#include <string_view>

#include "console/text.hpp"

namespace console {

enum class ItemStatus {
  Ok,
  RedoFromStart,  // the line is bad: asked again
  Overflow,       // a number that cannot be stored, then asked again
  TypeMismatch,   // a type suffix that does not fit the number, then asked again
};

struct TextItem {
  ItemStatus status = ItemStatus::Ok;
  Text value;
};

struct NumberItem {
  ItemStatus status = ItemStatus::Ok;
  Number value = 0;
};

TextItem ReadTextItem(std::string_view line);

// A number that cannot be stored, or a suffix that does not fit it, is reported before the
// rest of the line is looked at. The value is 0 unless the status is Ok, never infinite or NaN.
NumberItem ReadNumberItem(std::string_view line);

}  // namespace console
