#include "console/number.hpp"

#include <cmath>

#include "console/program_end.hpp"

namespace console {

Number Store(Extended value, SourcePlace where) {
  // One rounding, from the extended intermediate straight to single precision.
  const Number stored = static_cast<Number>(value);
  if (!std::isfinite(stored)) RaiseError(ErrorCode::Overflow, where);
  return stored;
}

Extended Divide(Extended a, Extended b, SourcePlace where) {
  if (b == 0) RaiseError(a == 0 ? ErrorCode::Overflow : ErrorCode::DivisionByZero, where);
  return a / b;
}

}  // namespace console
