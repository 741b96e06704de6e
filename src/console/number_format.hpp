#pragma once
// The text forms of a Number: the plain form and picture templates. Pure functions of the
// exact binary value; the point is always "." and the group separator ",".
#include <string>
#include <string_view>

#include "console/text.hpp"

namespace console {

struct DecimalDigitsResult {
  bool negative = false;
  std::string digits = "0";  // 1 to 16 digits, no trailing zero; "0" for zero
  int exponent = 0;          // value = 0.d1d2... x 10^exponent
  friend bool operator==(const DecimalDigitsResult&, const DecimalDigitsResult&) = default;
};

DecimalDigitsResult DecimalDigits(Number value);
// digits and exponent rounded to n significant digits (first dropped digit decides); the sign
// is kept, also when the digits round to zero, because a picture shows the value's own sign.
DecimalDigitsResult RoundDigits(const DecimalDigitsResult& digits, int n);

Text FormatPlain(Number value);
// Raises "Illegal function call" for a template without a field or with a field of 25 or
// more characters.
Text FormatPicture(std::string_view pattern, Number value);

}  // namespace console
