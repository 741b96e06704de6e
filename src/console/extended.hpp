#pragma once
// Extended: the type a formula step is evaluated in. The results must be those of the x87
// extended type (64-bit significand, exponents to +-16383, one rounding per operation), since
// a step rounded at another precision can land on another Number when it is stored. Where
// long double is that type (x86) the hardware computes it; elsewhere long double has another
// precision (113 bits on 64-bit ARM, 53 on others) and PortableExtended computes the same
// bits with integers. PortableExtended is ours rather than a library's: Boost's cpp_bin_float
// in the same format (1.74, as Debian ships it) rounds some differences wrongly, when the
// exponents are 65 apart and the larger significand is odd: (1 + 2^-63) - 1.5 x 2^-65 gives
// 1 there, not 1 + 2^-63.
#include <cfloat>

#include "console/portable_extended.hpp"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define TALLY_HARDWARE_EXTENDED 1
#endif

namespace console {

#ifdef TALLY_HARDWARE_EXTENDED
using Extended = long double;
#else
using Extended = PortableExtended;
#endif

}  // namespace console
