#pragma once
// Uint128: the unsigned 128-bit integer of the exact integer arithmetic in the number formats
// and the portable extended type. Where the compiler has one (64-bit processors) it is the
// compiler's own, which is measurably faster; 32-bit processors have none, and there it is
// WordPair128, the same arithmetic in 64-bit words. WordPair128 is compiled everywhere, so that
// it can be tested against the compiler's type. Code that uses Uint128 keeps to what both
// have: the operators below (shifts by 0 to 127 places), High, Low, BitWidth, MakeUint128,
// Product128 and Divide128.
#include <bit>
#include <compare>
#include <cstdint>

namespace console {

class WordPair128 {
 public:
  constexpr WordPair128() = default;
  constexpr WordPair128(std::uint64_t low) : low_(low) {}  // NOLINT(google-explicit-constructor): widens
  constexpr WordPair128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }

  // The full product of two 64-bit values, from four 32-bit products.
  static constexpr WordPair128 Product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & kHalf, aHigh = a >> 32;
    const std::uint64_t bLow = b & kHalf, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & kHalf)};
  }

  // 0 <= shift < 128.
  friend constexpr WordPair128 operator<<(WordPair128 v, int shift) {
    if (shift == 0) return v;
    if (shift >= 64) return {v.low_ << (shift - 64), 0};
    return {(v.high_ << shift) | (v.low_ >> (64 - shift)), v.low_ << shift};
  }
  friend constexpr WordPair128 operator>>(WordPair128 v, int shift) {
    if (shift == 0) return v;
    if (shift >= 64) return {0, v.high_ >> (shift - 64)};
    return {v.high_ >> shift, (v.low_ >> shift) | (v.high_ << (64 - shift))};
  }
  // Modulo 2^128, as unsigned integers are.
  friend constexpr WordPair128 operator+(WordPair128 a, WordPair128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
  }
  friend constexpr WordPair128 operator-(WordPair128 a, WordPair128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  friend constexpr WordPair128 operator&(WordPair128 a, WordPair128 b) { return {a.high_ & b.high_, a.low_ & b.low_}; }
  friend constexpr WordPair128 operator|(WordPair128 a, WordPair128 b) { return {a.high_ | b.high_, a.low_ | b.low_}; }
  constexpr WordPair128& operator+=(WordPair128 other) { return *this = *this + other; }
  constexpr WordPair128& operator|=(WordPair128 other) { return *this = *this | other; }
  constexpr WordPair128& operator<<=(int shift) { return *this = *this << shift; }
  constexpr WordPair128& operator>>=(int shift) { return *this = *this >> shift; }
  constexpr WordPair128& operator++() { return *this += 1; }

  friend constexpr bool operator==(const WordPair128&, const WordPair128&) = default;
  friend constexpr std::strong_ordering operator<=>(const WordPair128&, const WordPair128&) = default;

 private:
  std::uint64_t high_ = 0;  // declared first, so that the default ordering compares it first
  std::uint64_t low_ = 0;
};

constexpr std::uint64_t High(WordPair128 v) { return v.high(); }
constexpr std::uint64_t Low(WordPair128 v) { return v.low(); }
// The number of bits up to the highest set one: 0 for zero.
constexpr int BitWidth(WordPair128 v) {
  return v.high() != 0 ? 64 + std::bit_width(v.high()) : static_cast<int>(std::bit_width(v.low()));
}

template <typename Wide>
struct Division128 {
  Wide quotient;
  std::uint64_t remainder;
};

// The quotient and remainder by a non-zero 64-bit divisor: the high word by the divisor, then
// what remains with the low word by two-digit long division in 32-bit digits, each digit
// estimated from the divisor's leading digit and corrected at most twice.
constexpr Division128<WordPair128> Divide128(WordPair128 dividend, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t high = dividend.high() / divisor;
  std::uint64_t upper = dividend.high() % divisor;  // upper:lower < divisor x 2^64
  std::uint64_t lower = dividend.low();
  // Normalised so that the divisor's top bit is set; the quotient stays the same.
  const int shift = std::countl_zero(divisor);
  const std::uint64_t d = divisor << shift;
  if (shift != 0) {
    upper = (upper << shift) | (lower >> (64 - shift));
    lower <<= shift;
  }
  const std::uint64_t dHigh = d >> 32, dLow = d & (kBase - 1);
  const auto digit = [&](std::uint64_t top, std::uint64_t next) {
    // The digit of top:next (a 96-bit value below d x 2^32) over d.
    std::uint64_t q = top / dHigh;
    std::uint64_t rest = top - q * dHigh;
    while (q >= kBase || q * dLow > ((rest << 32) | next)) {
      --q;
      rest += dHigh;
      if (rest >= kBase) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(upper, lower >> 32);
  const std::uint64_t middle = (upper << 32) + (lower >> 32) - q1 * d;  // modulo 2^64: below d
  const std::uint64_t q0 = digit(middle, lower & (kBase - 1));
  const std::uint64_t remainder = ((middle << 32) + (lower & (kBase - 1)) - q0 * d) >> shift;
  return {{high, (q1 << 32) | q0}, remainder};
}

#ifdef __SIZEOF_INT128__

using Uint128 = unsigned __int128;

constexpr std::uint64_t High(Uint128 v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t Low(Uint128 v) { return static_cast<std::uint64_t>(v); }
constexpr int BitWidth(Uint128 v) {
  return High(v) != 0 ? 64 + std::bit_width(High(v)) : static_cast<int>(std::bit_width(Low(v)));
}
constexpr Uint128 MakeUint128(std::uint64_t high, std::uint64_t low) { return (Uint128{high} << 64) | low; }
constexpr Uint128 Product128(std::uint64_t a, std::uint64_t b) { return Uint128{a} * b; }
constexpr Division128<Uint128> Divide128(Uint128 dividend, std::uint64_t divisor) {
  return {dividend / divisor, static_cast<std::uint64_t>(dividend % divisor)};
}

#else

using Uint128 = WordPair128;

constexpr Uint128 MakeUint128(std::uint64_t high, std::uint64_t low) { return {high, low}; }
constexpr Uint128 Product128(std::uint64_t a, std::uint64_t b) { return WordPair128::Product(a, b); }

#endif

}  // namespace console
