#pragma once
// The x87 extended type computed with integers: a 64-bit significand with an explicit leading
// bit, exponents from -16382 to 16383 with gradual underflow below, infinities and NaN. Each
// operation rounds its exact result once, to nearest with ties to even, as the x87 unit does
// with its default control word. It serves processors whose long double is another type.
#include <cstdint>

#include "console/text.hpp"

namespace console {

class PortableExtended {
 public:
  PortableExtended() = default;  // +0
  PortableExtended(Number value);  // exact
  PortableExtended(int value);     // exact

  // magnitude x 2^exponent with the given sign, rounded once.
  static PortableExtended FromParts(bool negative, std::uint64_t magnitude, int exponent);
  // The value of an x87 encoding: the significand with its explicit leading bit, and the sign
  // bit above the 15-bit biased exponent.
  static PortableExtended FromBits(std::uint64_t significand, std::uint16_t signExponent);
  static PortableExtended Infinity(bool negative = false);
  static PortableExtended NaN();

  std::uint64_t significand() const { return significand_; }
  std::uint16_t signExponent() const { return signExponent_; }

  // Rounded to the nearest Number, ties to even (also into the subnormal range); a value that
  // rounds beyond the largest Number becomes an infinity, NaN stays NaN.
  explicit operator Number() const;

  friend PortableExtended operator+(const PortableExtended& a, const PortableExtended& b);
  friend PortableExtended operator-(const PortableExtended& a, const PortableExtended& b);
  friend PortableExtended operator*(const PortableExtended& a, const PortableExtended& b);
  friend PortableExtended operator/(const PortableExtended& a, const PortableExtended& b);
  friend PortableExtended operator-(const PortableExtended& a);
  // Equal values (so +0 == -0); a NaN equals nothing.
  friend bool operator==(const PortableExtended& a, const PortableExtended& b);

 private:
  PortableExtended(std::uint64_t significand, std::uint16_t signExponent)
      : significand_(significand), signExponent_(signExponent) {}

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

}  // namespace console
