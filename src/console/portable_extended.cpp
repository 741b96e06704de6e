#include "console/portable_extended.hpp"

#include <algorithm>
#include <bit>
#include <utility>

#include "console/uint128.hpp"

namespace console {

namespace {

using Wide = Uint128;

// A binary floating-point format: significand bits, and the exponents of the leading bit of
// the smallest and largest normal values.
struct Format {
  int precision;
  int minExponent;
  int maxExponent;
};
constexpr Format kExtended{64, -16382, 16383};
constexpr Format kSingle{24, -126, 127};

constexpr int kExtendedBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

int HighestBit(Wide value) { return BitWidth(value) - 1; }

// A rounded finite value, significand x 2^exponent (significand 0 for zero), or an infinity.
struct Rounded {
  bool infinite = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

// Rounds (magnitude + sticky) x 2^exponent to the format, to nearest with ties to even. A set
// sticky stands for a non-zero amount below the magnitude's last bit; callers keep at least
// two bits below the format's precision whenever it is set, so it never decides a tie alone.
Rounded Round(Wide magnitude, int exponent, bool sticky, Format format) {
  if (magnitude == 0) return {};
  const int lead = HighestBit(magnitude) + exponent;
  const int lsb = std::max(lead, format.minExponent) - (format.precision - 1);
  const int shift = lsb - exponent;
  Wide kept;
  bool up = false;
  if (shift <= 0) {
    kept = magnitude << -shift;
  } else if (shift > 128) {
    kept = 0;  // less than half of the smallest unit
  } else {
    const int halfBit = shift - 1;
    const bool half = (Low(magnitude >> halfBit) & 1) != 0;
    const bool belowHalf = sticky || (halfBit > 0 && (magnitude & ((Wide{1} << halfBit) - 1)) != 0);
    kept = shift == 128 ? 0 : magnitude >> shift;
    up = half && (belowHalf || (Low(kept) & 1) != 0);
  }
  if (up) ++kept;
  int resultExponent = lsb;
  if ((kept >> format.precision) != 0) {  // the carry reached the next power of two
    kept >>= 1;
    ++resultExponent;
  }
  if (kept != 0 && HighestBit(kept) + resultExponent > format.maxExponent) return {true};
  return {false, Low(kept), resultExponent};
}

// An operand taken apart: a finite non-zero value is significand x 2^exponent with the
// significand's leading bit set (so a subnormal gets an exponent below the normal range).
struct Unpacked {
  enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };
  Kind kind = Kind::Zero;
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

Unpacked Unpack(std::uint64_t significand, std::uint16_t signExponent) {
  Unpacked u;
  u.negative = (signExponent & kSignBit) != 0;
  const int biased = signExponent & kExponentMask;
  if (biased == kExponentMask) {
    u.kind = (significand << 1) == 0 ? Unpacked::Kind::Infinite : Unpacked::Kind::NaN;
  } else if (significand != 0) {
    u.kind = Unpacked::Kind::Finite;
    const int shift = std::countl_zero(significand);
    u.significand = significand << shift;
    u.exponent = std::max(biased, 1) - kExtendedBias - 63 - shift;
  }
  return u;
}

PortableExtended Encoded(bool negative, const Rounded& r) {
  const std::uint16_t sign = negative ? kSignBit : 0;
  if (r.infinite) return PortableExtended::Infinity(negative);
  if (r.significand == 0) return PortableExtended::FromBits(0, sign);
  // A normal value has the leading bit set; a subnormal one has the lowest exponent.
  const bool normal = (r.significand & kLeadingBit) != 0;
  const int biased = normal ? r.exponent + 63 + kExtendedBias : 0;
  return PortableExtended::FromBits(r.significand, static_cast<std::uint16_t>(sign | biased));
}

PortableExtended Packed(bool negative, Wide magnitude, int exponent, bool sticky) {
  return Encoded(negative, Round(magnitude, exponent, sticky, kExtended));
}

Unpacked Unpack(const PortableExtended& value) { return Unpack(value.significand(), value.signExponent()); }

}  // namespace

PortableExtended PortableExtended::FromParts(bool negative, std::uint64_t magnitude, int exponent) {
  return Packed(negative, magnitude, exponent, false);
}

PortableExtended::PortableExtended(Number value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) {
    *this = fraction == 0 ? Infinity(negative) : NaN();
  } else if (biased == 0) {
    *this = FromParts(negative, fraction, kSingle.minExponent - 23);
  } else {
    *this = FromParts(negative, fraction | (std::uint32_t{1} << 23), biased - 127 - 23);
  }
}

PortableExtended::PortableExtended(int value)
    : PortableExtended(FromParts(value < 0, value < 0 ? -static_cast<std::uint64_t>(value) : value, 0)) {}

PortableExtended PortableExtended::FromBits(std::uint64_t significand, std::uint16_t signExponent) {
  return {significand, signExponent};
}

PortableExtended PortableExtended::Infinity(bool negative) {
  return {kLeadingBit, static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentMask)};
}

// The x87's own default NaN, the "indefinite" value.
PortableExtended PortableExtended::NaN() { return {0xC000000000000000u, kSignBit | kExponentMask}; }

PortableExtended::operator Number() const {
  const Unpacked u = Unpack(*this);
  const std::uint32_t sign = u.negative ? 0x80000000u : 0;
  switch (u.kind) {
    case Unpacked::Kind::Zero: return std::bit_cast<Number>(sign);
    case Unpacked::Kind::Infinite: return std::bit_cast<Number>(sign | 0x7F800000u);
    case Unpacked::Kind::NaN: return std::bit_cast<Number>(0x7FC00000u);
    case Unpacked::Kind::Finite: break;
  }
  const Rounded r = Round(u.significand, u.exponent, false, kSingle);
  if (r.infinite) return std::bit_cast<Number>(sign | 0x7F800000u);
  if (r.significand == 0) return std::bit_cast<Number>(sign);
  const auto significand = static_cast<std::uint32_t>(r.significand);
  const bool normal = (significand >> 23) != 0;
  const std::uint32_t biased = normal ? static_cast<std::uint32_t>(r.exponent + 23 + 127) : 0;
  return std::bit_cast<Number>(sign | (biased << 23) | (significand & 0x7FFFFF));
}

PortableExtended operator+(const PortableExtended& a, const PortableExtended& b) {
  using Kind = Unpacked::Kind;
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (x.kind == Kind::NaN || y.kind == Kind::NaN) return PortableExtended::NaN();
  if (x.kind == Kind::Infinite) {
    if (y.kind == Kind::Infinite && x.negative != y.negative) return PortableExtended::NaN();
    return a;
  }
  if (y.kind == Kind::Infinite) return b;
  if (x.kind == Kind::Zero && y.kind == Kind::Zero) return PortableExtended::FromParts(x.negative && y.negative, 0, 0);
  if (x.kind == Kind::Zero) return b;
  if (y.kind == Kind::Zero) return a;

  // x becomes the operand of larger magnitude.
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) std::swap(x, y);
  // 62 bits of room below both significands: an operand shifted by up to 62 loses nothing,
  // and one shifted further leaves at least two bits below the result's precision.
  constexpr int kRoom = 62;
  const Wide larger = Wide{x.significand} << kRoom;
  const int gap = x.exponent - y.exponent;
  Wide smaller = 0;
  bool sticky = false;
  if (gap < 128) {
    const Wide full = Wide{y.significand} << kRoom;
    smaller = full >> gap;
    sticky = gap > 0 && (full & ((Wide{1} << gap) - 1)) != 0;
  } else {
    sticky = true;
  }
  const int exponent = x.exponent - kRoom;
  if (x.negative == y.negative) return Packed(x.negative, larger + smaller, exponent, sticky);
  // larger - (smaller + s) with 0 < s < 1 is (larger - smaller - 1) + (1 - s).
  const Wide difference = larger - smaller - (sticky ? 1 : 0);
  if (difference == 0 && !sticky) return PortableExtended::FromParts(false, 0, 0);  // x - x is +0
  return Packed(x.negative, difference, exponent, sticky);
}

PortableExtended operator-(const PortableExtended& a, const PortableExtended& b) { return a + (-b); }

PortableExtended operator*(const PortableExtended& a, const PortableExtended& b) {
  using Kind = Unpacked::Kind;
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::NaN || y.kind == Kind::NaN) return PortableExtended::NaN();
  if (x.kind == Kind::Infinite || y.kind == Kind::Infinite) {
    if (x.kind == Kind::Zero || y.kind == Kind::Zero) return PortableExtended::NaN();
    return PortableExtended::Infinity(negative);
  }
  if (x.kind == Kind::Zero || y.kind == Kind::Zero) return PortableExtended::FromParts(negative, 0, 0);
  return Packed(negative, Product128(x.significand, y.significand), x.exponent + y.exponent, false);
}

PortableExtended operator/(const PortableExtended& a, const PortableExtended& b) {
  using Kind = Unpacked::Kind;
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::NaN || y.kind == Kind::NaN) return PortableExtended::NaN();
  if (x.kind == Kind::Infinite) {
    if (y.kind == Kind::Infinite) return PortableExtended::NaN();
    return PortableExtended::Infinity(negative);
  }
  if (y.kind == Kind::Infinite) return PortableExtended::FromParts(negative, 0, 0);
  if (y.kind == Kind::Zero) {
    if (x.kind == Kind::Zero) return PortableExtended::NaN();
    return PortableExtended::Infinity(negative);
  }
  if (x.kind == Kind::Zero) return PortableExtended::FromParts(negative, 0, 0);
  // Both significands lie in [2^63, 2^64): the quotient has 64 or 65 bits; two more bits by
  // long division put it beyond the precision, and the remainder becomes the sticky bit.
  auto [quotient, remainder] = Divide128(MakeUint128(x.significand, 0), y.significand);
  for (int bit = 0; bit < 2; ++bit) {
    // Twice the remainder can take 65 bits; less the divisor it fits in 64 again.
    const bool carry = (remainder >> 63) != 0;
    remainder <<= 1;
    quotient <<= 1;
    if (carry || remainder >= y.significand) {
      remainder -= y.significand;
      quotient |= 1;
    }
  }
  return Packed(negative, quotient, x.exponent - y.exponent - 66, remainder != 0);
}

PortableExtended operator-(const PortableExtended& a) {
  return {a.significand_, static_cast<std::uint16_t>(a.signExponent_ ^ kSignBit)};
}

bool operator==(const PortableExtended& a, const PortableExtended& b) {
  using Kind = Unpacked::Kind;
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  if (x.kind == Kind::NaN || y.kind == Kind::NaN) return false;
  if (x.kind != y.kind) return false;
  if (x.kind == Kind::Zero) return true;
  return x.negative == y.negative && x.significand == y.significand && x.exponent == y.exponent;
}

}  // namespace console
