#pragma once
// Number arithmetic: a formula step is evaluated with a 64-bit significand and rounded to
// single precision once, when its result is stored. Division by zero and a stored value
// beyond the single range are run-time errors; no infinity or NaN is ever stored.
#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

#include "console/extended.hpp"
#include "console/program_stop.hpp"
#include "console/text.hpp"

namespace console {

static_assert(std::numeric_limits<Number>::digits == 24 && std::numeric_limits<Number>::is_iec559,
              "float must be IEEE single precision");

// The type formulas are evaluated in, or the portable one, which the tests compare with the
// hardware's where the hardware has it. Only the type a program uses is compiled into it.
template <typename E>
concept ExtendedValue = std::same_as<E, Extended> || std::same_as<E, PortableExtended>;

// Rounds to the nearest Number; "Overflow" when that is beyond the single range or not a number.
template <ExtendedValue E>
Number Store(E value, SourcePlace where = SourcePlace::Here()) {
  // One rounding, from the extended intermediate straight to single precision.
  const Number stored = static_cast<Number>(value);
  if (!std::isfinite(stored)) RaiseError(ErrorCode::Overflow, where);
  return stored;
}

// a / b; "Division by zero" for a non-zero a over zero, "Overflow" for zero over zero.
template <ExtendedValue E>
E Divide(E a, std::type_identity_t<E> b, SourcePlace where = SourcePlace::Here()) {
  if (b == 0) RaiseError(a == 0 ? ErrorCode::Overflow : ErrorCode::DivisionByZero, where);
  return a / b;
}

}  // namespace console
