#pragma once
// The significant decimal digits of a Number's exact binary value, held in a fixed buffer so
// that formatting allocates nothing before it builds its text.
#include <array>
#include <string_view>

#include "console/text.hpp"

namespace console {

struct DigitString {
  static constexpr int kMaxDigits = 16;

  bool negative = false;
  int count = 1;     // 1 to kMaxDigits; no trailing zero except the single "0" of zero
  int exponent = 0;  // value = 0.d1d2... x 10^exponent; 0 for zero
  std::array<char, kMaxDigits> digits{'0'};

  bool IsZero() const { return digits[0] == '0'; }
  std::string_view View() const { return {digits.data(), static_cast<std::size_t>(count)}; }
};

// The exact value rounded to 16 significant digits, halves upwards.
DigitString ExactDigits(Number value);

// Rounds the digits to n significant digits: only the first dropped digit decides, a carry
// out of the first digit gives "1" with the exponent one higher, trailing zeros go. Rounding
// to n <= 0 digits leaves "1" or zero (exponent 0).
void RoundDigitString(DigitString& digits, int n);

}  // namespace console
