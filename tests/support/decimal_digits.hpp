#pragma once
// The exact digits of a Number and their rounding as strings, for tables of test cases.
#include <string>

#include "console/text.hpp"

namespace testing_support {

struct DecimalDigitsResult {
  bool negative = false;
  std::string digits = "0";  // 1 to 16 digits, no trailing zero; "0" for zero
  int exponent = 0;          // value = 0.d1d2... x 10^exponent
  friend bool operator==(const DecimalDigitsResult&, const DecimalDigitsResult&) = default;
};

DecimalDigitsResult DecimalDigits(console::Number value);
// The digits rounded to n significant digits as the formatter rounds them (at most 16 in).
DecimalDigitsResult RoundDigits(const DecimalDigitsResult& digits, int n);

}  // namespace testing_support
