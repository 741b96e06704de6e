/*
 * Gets digits and rounds them through the console's own ExactDigits and RoundDigitString, so a
 * table of cases tests the formatter's code and not a copy of it.
 */
#include "support/decimal_digits.hpp"

#include <algorithm>

#include "console/exact_decimal.hpp"

namespace testing_support {

DecimalDigitsResult DecimalDigits(console::Number value) {
  const console::DigitString d = console::ExactDigits(value);
  return {d.negative, std::string(d.View()), d.exponent};
}

DecimalDigitsResult RoundDigits(const DecimalDigitsResult& digits, int n) {
  console::DigitString d;
  d.negative = digits.negative;
  d.exponent = digits.exponent;
  const std::string given = digits.digits.empty() ? "0" : digits.digits;
  // An empty string has become "0" above, so the count is at least 1; digits past kMaxDigits are
  // dropped before the rounding and cannot affect it.
  d.count = static_cast<int>(std::min<std::size_t>(given.size(), console::DigitString::kMaxDigits));
  std::copy_n(given.begin(), d.count, d.digits.begin());
  console::RoundDigitString(d, n);
  return {d.negative, std::string(d.View()), d.exponent};
}

}  // namespace testing_support
