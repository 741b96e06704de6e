/*
 * Narrows extended results to Number and divides extended values, raising run-time errors in place
 * of infinities and NaN.
 */
#include "console/number.hpp"

#include <cmath>

#include "console/program_stop.hpp"

namespace console {

namespace {

template <typename E>
Number StoreIn(E value, SourcePlace where) {
  // One rounding, from the extended intermediate straight to single precision.
  const Number stored = static_cast<Number>(value);
  // Tested after narrowing, since 1e39 is finite as an extended value but not in single precision.
  if (!std::isfinite(stored)) RaiseError(ErrorCode::Overflow, where);
  return stored;
}

template <typename E>
E DivideIn(E a, E b, SourcePlace where) {
  if (b == 0) RaiseError(a == 0 ? ErrorCode::Overflow : ErrorCode::DivisionByZero, where);
  return a / b;
}

}  // namespace

Number Store(Extended value, SourcePlace where) { return StoreIn(value, where); }
Extended Divide(Extended a, Extended b, SourcePlace where) { return DivideIn(a, b, where); }

#ifdef TALLY_HARDWARE_EXTENDED
// Only where Extended is long double; elsewhere these would define the two functions above twice.
Number Store(PortableExtended value, SourcePlace where) { return StoreIn(value, where); }
PortableExtended Divide(PortableExtended a, PortableExtended b, SourcePlace where) { return DivideIn(a, b, where); }
#endif

}  // namespace console
