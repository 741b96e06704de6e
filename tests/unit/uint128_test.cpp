// The 128-bit arithmetic in 64-bit words, which 32-bit processors compute with: fixed cases,
// the division's defining property over random values, and (where the compiler has a 128-bit
// type) every operation against the compiler's.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "console/uint128.hpp"

namespace {

using console::WordPair128;
using u64 = std::uint64_t;

// All 64 bits set, 2^64 - 1, the value that carries the furthest.
constexpr u64 kOnes = ~u64{0};
constexpr u64 kTop = u64{1} << 63;

// Full 128-bit products, checked word by word. For example, kOnes squared is 2^128 - 2^65 + 1,
// which is a high word of 2^64 - 2 and a low word of 1.
TEST(WordPair128, ProductsOfExtremeWords) {
  const struct {
    u64 a, b, high, low;
  } cases[] = {
      {0, kOnes, 0, 0},
      {1, kOnes, 0, kOnes},
      {kOnes, kOnes, kOnes - 1, 1},
      {kTop, kTop, u64{1} << 62, 0},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFE00000001u},
      {0x100000000u, 0x100000000u, 1, 0},
      {0x8000000000000001u, 5, 2, 0x8000000000000005u},
  };
  for (const auto& c : cases) {
    const WordPair128 p = WordPair128::Product(c.a, c.b);
    EXPECT_EQ(p.high(), c.high) << c.a << " x " << c.b;
    EXPECT_EQ(p.low(), c.low) << c.a << " x " << c.b;
  }
}

// The quotient can need more than 64 bits: all 128 ones divided by kOnes is 2^64 + 1, the pair {1,
// 1}. Where the dividend's high word is one below the divisor and its low word is all ones, the
// quotient is the largest that fits the low word, kOnes, and the remainder is divisor - 1.
TEST(WordPair128, DivisionsWhereDigitsNeedCorrecting) {
  const struct {
    WordPair128 dividend;
    u64 divisor;
    WordPair128 quotient;
    u64 remainder;
  } cases[] = {
      {{0, 7}, 1, {0, 7}, 0},
      {{kOnes, kOnes}, kOnes, {1, 1}, 0},
      {{kOnes, kOnes}, 1, {kOnes, kOnes}, 0},
      {{kOnes, kOnes}, 2, {kOnes >> 1, kOnes}, 1},
      {{1, 0}, 3, {0, 0x5555555555555555u}, 1},
      // A leading divisor digit of 0x80000000 with a large lower digit: the first estimate of
      // a quotient digit is one or two too high.
      {{0x7FFFFFFFFFFFFFFFu, 0}, 0x80000000FFFFFFFFu, {0, 0xFFFFFFFE00000003u}, 0x7FFFFFFB00000003u},
      {{0x80000000FFFFFFFEu, kOnes}, 0x80000000FFFFFFFFu, {0, kOnes}, 0x80000000FFFFFFFEu},
      {{0x80000000FFFFFFFDu, 0}, 0x80000000FFFFFFFFu, {0, 0xFFFFFFFFFFFFFFFCu}, 0x3FFFFFFFCu},
      {{kTop - 1, kOnes}, kTop, {0, kOnes}, kTop - 1},
      {{0, 1000000000000000000u}, 1000000000000000000u, {0, 1}, 0},
  };
  for (const auto& c : cases) {
    const auto [quotient, remainder] = console::Divide128(c.dividend, c.divisor);
    EXPECT_EQ(quotient, c.quotient) << c.dividend.high() << ':' << c.dividend.low() << " / " << c.divisor;
    EXPECT_EQ(remainder, c.remainder) << c.dividend.high() << ':' << c.dividend.low() << " / " << c.divisor;
  }
}

// Random words with long runs of zeros and ones, where carries and corrections happen.
u64 DrawWord(std::mt19937_64& random) {
  const u64 bits = random();
  // The shifts stay within 0 to 63, because shifting a 64-bit word by 64 is undefined. Two of the
  // six outcomes keep the bits as drawn.
  switch (random() % 6) {
    case 0: return bits >> (random() % 64);
    case 1: return ~(bits >> (random() % 64));
    case 2: return kTop | (bits >> (random() % 64));
    case 3: return u64{1} << (random() % 64);
    default: return bits;
  }
}

TEST(WordPair128, QuotientTimesDivisorPlusRemainderIsTheDividend) {
  // The fixed seed lets a failing case come up again when the same build is rerun.
  std::mt19937_64 random(128);
  for (int i = 0; i < 200000; ++i) {
    const WordPair128 dividend{DrawWord(random), DrawWord(random)};
    // DrawWord can return zero, so a divisor that is still zero after the optional low bit is
    // skipped.
    const u64 divisor = DrawWord(random) | (random() % 2 == 0 ? 1 : 0);
    if (divisor == 0) continue;
    const auto [quotient, remainder] = console::Divide128(dividend, divisor);
    // Without this bound, a quotient one too small with a remainder too large by the divisor would
    // still add up to the dividend.
    ASSERT_LT(remainder, divisor);
    // This partial product counts in units of 2^64. Its high word would lie beyond 128 bits and
    // vanish from the sum below, so it has to be zero.
    const WordPair128 highPart = WordPair128::Product(quotient.high(), divisor);
    ASSERT_EQ(highPart.high(), 0u);
    const WordPair128 back = WordPair128::Product(quotient.low(), divisor) + WordPair128{highPart.low(), 0} + remainder;
    ASSERT_EQ(back, dividend) << dividend.high() << ':' << dividend.low() << " / " << divisor;
  }
}

#ifdef __SIZEOF_INT128__
TEST(WordPair128, ComputesWhatTheCompilersTypeComputes) {
  using Native = unsigned __int128;
  // The high word is widened before the shift, since shifting a 64-bit value by 64 is undefined.
  const auto native = [](WordPair128 v) { return (Native{v.high()} << 64) | v.low(); };
  std::mt19937_64 random(64);
  for (int i = 0; i < 200000; ++i) {
    const WordPair128 a{DrawWord(random), DrawWord(random)};
    const WordPair128 b{DrawWord(random), DrawWord(random)};
    const Native na = native(a), nb = native(b);
    // From 0 to 127, so shifts by nothing, by exactly one word and across the word boundary can
    // all come up; 128 would be undefined for the native type.
    const int shift = static_cast<int>(random() % 128);
    // Unsigned native arithmetic wraps modulo 2^128, so the pair must also drop a carry or borrow
    // out of its high word.
    ASSERT_EQ(native(a + b), na + nb);
    ASSERT_EQ(native(a - b), na - nb);
    ASSERT_EQ(native(a & b), (na & nb));
    ASSERT_EQ(native(a | b), (na | nb));
    ASSERT_EQ(native(a << shift), na << shift) << shift;
    ASSERT_EQ(native(a >> shift), na >> shift) << shift;
    ASSERT_EQ(a < b, na < nb);
    ASSERT_EQ(a == b, na == nb);
    ASSERT_EQ(console::BitWidth(a), console::BitWidth(na));
    ASSERT_EQ(native(WordPair128::Product(a.low(), b.low())), Native{a.low()} * b.low());
    const u64 divisor = b.low() != 0 ? b.low() : 1;
    const auto [quotient, remainder] = console::Divide128(a, divisor);
    ASSERT_EQ(native(quotient), na / divisor);
    // The remainder is below a 64-bit divisor, so the cast loses nothing.
    ASSERT_EQ(remainder, static_cast<u64>(na % divisor));
  }
}
#endif

}  // namespace
