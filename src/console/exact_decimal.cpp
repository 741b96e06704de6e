#include "console/exact_decimal.hpp"

#include <bit>
#include <cstdint>

#include "console/uint128.hpp"

namespace console {
namespace {

using u64 = std::uint64_t;

// A value is m x 2^k with a 24-bit m. Scaled by 10^s to 17 or 18 integer digits it needs
// s from -22 (the largest Number) to 61 (the smallest subnormal); m x 5^61 takes 166 bits.
constexpr int kMaxScale = 61;
constexpr int kMinScale = -22;

struct Limbs {  // an unsigned integer of three 64-bit words, least significant first
  u64 word[3] = {0, 0, 0};
};

constexpr std::array<Limbs, kMaxScale + 1> MakePowersOfFive() {
  std::array<Limbs, kMaxScale + 1> powers{};
  Limbs p;
  p.word[0] = 1;
  for (auto& power : powers) {
    power = p;
    u64 carry = 0;
    for (u64& w : p.word) {
      const Uint128 product = Product128(w, 5) + carry;
      w = Low(product);
      carry = High(product);
    }
  }
  return powers;
}
constexpr auto kPowersOfFive = MakePowersOfFive();

// The divisors of the large values, 5^1 to 5^22, each fit in one word.
static_assert(kPowersOfFive[-kMinScale].word[1] == 0);

constexpr u64 kTen15 = 1'000'000'000'000'000ull;
constexpr u64 kTen16 = 10 * kTen15;
constexpr u64 kTen17 = 10 * kTen16;

// floor(m x 2^k x 10^s), which the caller knows to be below 10^18.
u64 ScaledFloor(u64 m, int k, int s) {
  // m x 2^k / 10^-s = (m x 2^(k+s)) / 5^-s, and a value this large has k + s > 0.
  if (s < 0) return Low(Divide128(Uint128{m} << (k + s), kPowersOfFive[-s].word[0]).quotient);
  // m x 10^s x 2^k = (m x 5^s) x 2^(k+s)
  const Limbs& five = kPowersOfFive[s];
  Limbs x;
  u64 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const Uint128 product = Product128(five.word[i], m) + carry;
    x.word[i] = Low(product);
    carry = High(product);
  }
  const int shift = k + s;
  if (shift >= 0) return x.word[0] << shift;
  const int right = -shift;
  if (right < 64) return Low(MakeUint128(x.word[1], x.word[0]) >> right);
  return Low(MakeUint128(x.word[2], x.word[1]) >> (right - 64));
}

}  // namespace

DigitString ExactDigits(Number value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  const u64 m = biased == 0 ? fraction : (fraction | 0x800000u);
  const int k = biased == 0 ? -149 : static_cast<int>(biased) - 150;

  DigitString result;
  if (m == 0) return result;  // zero of either sign
  result.negative = (bits >> 31) != 0;

  // 2^(L-1) <= value < 2^L, so the decimal exponent e is e0 or e0 + 1.
  const int L = std::bit_width(m) + k;
  const int e0 = (((L - 1) * 78913) >> 18) + 1;  // floor((L-1) log10 2) + 1
  const u64 y = ScaledFloor(m, k, 17 - e0);       // 10^16 <= y < 10^18

  // Rounding the exact value to 16 digits looks only at the integer digits dropped from y:
  // the binary fraction below y can never lift them to the next half.
  int e = e0;
  u64 q = 0;
  if (y >= kTen17) {
    e = e0 + 1;
    q = y / 100 + (y % 100 >= 50 ? 1 : 0);
  } else {
    q = y / 10 + (y % 10 >= 5 ? 1 : 0);
  }
  if (q == kTen16) {
    q = kTen15;
    ++e;
  }

  for (int i = DigitString::kMaxDigits - 1; i >= 0; --i) {
    result.digits[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  result.count = DigitString::kMaxDigits;
  while (result.count > 1 && result.digits[result.count - 1] == '0') --result.count;
  result.exponent = e;
  return result;
}

void RoundDigitString(DigitString& d, int n) {
  if (d.count <= n) return;
  if (n <= 0) {  // what is left is a one in the place above the first digit, or nothing
    d.count = 1;
    if (n == 0 && d.digits[0] >= '5') {
      d.digits[0] = '1';
      ++d.exponent;
    } else {
      d.digits[0] = '0';
      d.exponent = 0;
    }
    return;
  }
  d.count = n;
  if (d.digits[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {  // carry out of the first digit
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    }
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

}  // namespace console
