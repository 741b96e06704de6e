#pragma once
// Number arithmetic: a formula step is evaluated with a 64-bit significand and rounded to
// single precision once, when its result is stored. Division by zero and a stored value
// beyond the single range are run-time errors; no infinity or NaN is ever stored.
#include <limits>

#include "console/extended.hpp"
#include "console/program_stop.hpp"
#include "console/text.hpp"

namespace console {

static_assert(std::numeric_limits<Number>::digits == 24 && std::numeric_limits<Number>::is_iec559,
              "float must be IEEE single precision");

// Rounds to the nearest Number; "Overflow" when that is beyond the single range or not a number.
Number Store(Extended value, SourcePlace where = SourcePlace::Here());

// a / b; "Division by zero" for a non-zero a over zero, "Overflow" for zero over zero.
Extended Divide(Extended a, Extended b, SourcePlace where = SourcePlace::Here());

#ifdef TALLY_HARDWARE_EXTENDED
// The same for the portable type where the hardware one is used, so that the two can be compared.
Number Store(PortableExtended value, SourcePlace where = SourcePlace::Here());
PortableExtended Divide(PortableExtended a, PortableExtended b, SourcePlace where = SourcePlace::Here());
#endif

}  // namespace console
