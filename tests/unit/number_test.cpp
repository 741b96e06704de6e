#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "console/item_reader.hpp"
#include "console/number.hpp"
#include "console/program_stop.hpp"

namespace console {
// How a failing check shows a portable value: its x87 encoding.
inline void PrintTo(const PortableExtended& value, std::ostream* out) {
  *out << std::hex << "{significand 0x" << value.significand() << ", sign and exponent 0x" << value.signExponent()
       << std::dec << "}";
}
}  // namespace console

namespace {

using console::Divide;
using console::ErrorCode;
using console::Number;
using console::PortableExtended;
using console::Store;

constexpr Number kMax = std::numeric_limits<Number>::max();

// Values of either extended type built the same way.
template <typename E>
struct Make;

template <>
struct Make<PortableExtended> {
  static PortableExtended Parts(bool negative, std::uint64_t magnitude, int exponent) {
    return PortableExtended::FromParts(negative, magnitude, exponent);
  }
  static PortableExtended Infinity() { return PortableExtended::Infinity(); }
  static PortableExtended NaN() { return PortableExtended::NaN(); }
};

#ifdef TALLY_HARDWARE_EXTENDED
template <>
struct Make<long double> {
  static long double Parts(bool negative, std::uint64_t magnitude, int exponent) {
    const long double value = std::ldexp(static_cast<long double>(magnitude), exponent);
    return negative ? -value : value;
  }
  static long double Infinity() { return std::numeric_limits<long double>::infinity(); }
  static long double NaN() { return std::numeric_limits<long double>::quiet_NaN(); }
};
using ExtendedTypes = ::testing::Types<long double, PortableExtended>;
#else
using ExtendedTypes = ::testing::Types<PortableExtended>;
#endif

struct TypeNames {
  template <typename E>
  static std::string GetName(int) {
    return std::is_same_v<E, PortableExtended> ? "Portable" : "Hardware";
  }
};

// magnitude x 2^exponent
template <typename E>
E X(std::uint64_t magnitude, int exponent) {
  return Make<E>::Parts(false, magnitude, exponent);
}

// The run-time error that a computation raises, if any.
template <typename Computation>
std::optional<ErrorCode> ErrorRaisedBy(Computation&& computation) {
  try {
    computation();
  } catch (const console::ProgramStop& stop) {
    EXPECT_EQ(stop.reason, console::ProgramStop::Reason::Error);
    return stop.code;
  }
  return std::nullopt;
}

Number Typed(const char* line) {
  const auto item = console::ReadNumberItem(line);
  EXPECT_EQ(item.status, console::ItemStatus::Ok) << line;
  return item.value;
}

template <typename E>
class NumberArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(NumberArithmetic, ExtendedTypes, TypeNames);

TYPED_TEST(NumberArithmetic, StoreRoundsTheExtendedValueToTheNearestNumberOnce) {
  using E = TypeParam;
  struct Case {
    E value;
    Number stored;
  };
  const std::vector<Case> cases = {
      {E{1.5f}, 1.5f},
      {E{1} / E{3}, 1.0f / 3},
      // Just above the midpoint between 1 and the next Number, by less than a double can hold:
      // one rounding goes up, a detour through double would land on the midpoint and go down.
      {E{1} + X<E>(1, -24) + X<E>(1, -60), 0x1.000002p0f},
      {E{1} + X<E>(1, -24), 1.0f},              // a tie goes to even: down
      {E{1} + X<E>(3, -24), 0x1.000004p0f},     // and here up
      {E{kMax} + X<E>(1, 103) - X<E>(1, 67), kMax},  // below the midpoint past the top
      {-(E{kMax} + X<E>(1, 102)), -kMax},
      // Too small: a subnormal value or zero, no error, with the tie rule down there too.
      {E{1e-40f} + X<E>(1, -160), 1e-40f},
      {X<E>(1, -150), 0},                  // half the smallest Number: the tie goes to zero
      {X<E>(1, -150) + X<E>(1, -200), 0x1p-149f},
      {X<E>(3, -150), 0x1p-148f},          // one and a half: to even, up
      {X<E>(5, -150), 0x1p-148f},          // two and a half: to even, down
      {E{std::numeric_limits<Number>::min()} - X<E>(1, -160), std::numeric_limits<Number>::min()},
      {X<E>(1, -166), 0},
      {X<E>(1, -13288), 0},  // about 1E-4000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(Store(c.value), c.stored);
  }
  const Number negativeZero = Store(-E{0});
  EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
}

TYPED_TEST(NumberArithmetic, OverflowBeyondTheRangeOfANumber) {
  using E = TypeParam;
  const std::vector<E> tooLarge = {
      E{3e38f} * E{2},
      E{-3e38f} * E{2},
      X<E>(0x1FFFFFF, 103),  // 2^128 - 2^103: the midpoint rounds to even, past the top
      X<E>(1, 13288),        // about 1E+4000
      X<E>(1, 13288) * X<E>(1, 13288),  // beyond the extended range: an infinity
      Make<E>::Infinity(),
      Make<E>::NaN(),
  };
  for (std::size_t i = 0; i < tooLarge.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ErrorRaisedBy([&] { Store(tooLarge[i]); }), ErrorCode::Overflow);
  }
}

TYPED_TEST(NumberArithmetic, DivideByZero) {
  using E = TypeParam;
  struct Case {
    E a;
    std::optional<ErrorCode> error;
  };
  const std::vector<Case> cases = {
      {E{5}, ErrorCode::DivisionByZero},
      {E{-5}, ErrorCode::DivisionByZero},
      {X<E>(1, -13288), ErrorCode::DivisionByZero},
      {E{0}, ErrorCode::Overflow},  // zero over zero is an invalid operation
      {-E{0}, ErrorCode::Overflow},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ErrorRaisedBy([&] { Divide(cases[i].a, 0); }), cases[i].error);
  }
  EXPECT_EQ(Divide(E{0}, E{5}), E{0});
  EXPECT_EQ(Divide(E{1}, E{3}), X<E>(0xAAAAAAAAAAAAAAABu, -65));  // no rounding before the store
}

// Each operation rounds to 64 bits, to nearest with ties to even, like the x87 unit.
TYPED_TEST(NumberArithmetic, OperationsRoundTo64Bits) {
  using E = TypeParam;
  const E one = E{1};
  struct Case {
    const char* what;
    E result;
    E expected;
  };
  const std::vector<Case> cases = {
      {"1 + 2^-64, a tie: to even", one + X<E>(1, -64), one},
      {"1 + 3 x 2^-64, a tie: to even", one + X<E>(3, -64), X<E>(0x8000000000000002u, -63)},
      {"1 - 2^-65, a tie below a power of two", one - X<E>(1, -65), one},
      {"1 - 3 x 2^-66", one - X<E>(3, -66), X<E>(0xFFFFFFFFFFFFFFFFu, -64)},
      // Exponents 65 apart with an odd significand: the difference stays, it is less than half a unit.
      {"(1 + 2^-63) - 1.5 x 2^-65", (one + X<E>(1, -63)) - X<E>(3, -66), one + X<E>(1, -63)},
      {"(1 + 3 x 2^-63) - 1.5 x 2^-65", (one + X<E>(3, -63)) - X<E>(3, -66), one + X<E>(3, -63)},
      {"a huge exponent gap", X<E>(1, 1000) - X<E>(1, -1000), X<E>(1, 1000)},
      {"(2^32 + 1)^2", X<E>(0x100000001u, 0) * X<E>(0x100000001u, 0), X<E>(0x1000000020000000u, 4)},
      {"2 / 3", E{2} / E{3}, X<E>(0xAAAAAAAAAAAAAAABu, -64)},
      {"x - x is +0", E{2.5f} - E{2.5f}, E{0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
  // Below the normal extended range values lose precision gradually, as the x87 unit's do.
  EXPECT_EQ(X<E>(1, -16445) * E{1}, X<E>(1, -16445));
  EXPECT_EQ(X<E>(1, -16445) / E{2}, E{0});  // half the smallest: to even
  EXPECT_EQ(X<E>(3, -16446), X<E>(1, -16444));
}

TYPED_TEST(NumberArithmetic, IntermediatesKeepTheExtendedRangeAndPrecision) {
  using E = TypeParam;
  // 3E+38 x 100 is far beyond a Number, but only the quotient is stored.
  const Number large = 3e38f;
  EXPECT_EQ(Store(Divide(E{large} * 100, large)), 100);

  // (cost - (present - markdown)) / cost with amounts whose sum needs 61 bits: rounded once.
  const Number cost = 1;
  const Number present = -0x1p-24f;
  const Number markdown = 0x1p-60f;
  const E ratio = Divide(E{cost} - (E{present} - markdown), cost);
  EXPECT_EQ(Store(ratio), 0x1.000002p0f);
  if constexpr (!std::is_same_v<E, PortableExtended>) {
    EXPECT_EQ(static_cast<Number>(static_cast<double>(ratio)), 1.0f);  // what a double detour gives
  }
}

// The calculators' formulas, one stored result per line.
TYPED_TEST(NumberArithmetic, MarkupOnCost) {
  using E = TypeParam;
  const auto sellingPrice = [](Number cost, Number percentMarkup) {
    const Number markupFraction = Store(Divide(E{percentMarkup}, 100));
    const Number dollarMarkup = Store(E{cost} * markupFraction);
    return Store(E{cost} + dollarMarkup);
  };
  EXPECT_EQ(sellingPrice(Typed("19.99"), Typed("25")), 0x1.8fccccp+4f);  // 24.98749924, shown as 24.99
  EXPECT_EQ(sellingPrice(Typed("19.99"), Typed("0")), Typed("19.99"));
  EXPECT_EQ(Store(Divide(E{10}, 100)), 0.1f);  // the fraction is the Number nearest to 0.1
  EXPECT_EQ(ErrorRaisedBy([&] { sellingPrice(Typed("3E+38"), Typed("100")); }), ErrorCode::Overflow);
}

TYPED_TEST(NumberArithmetic, MarkupOnSellingPrice) {
  using E = TypeParam;
  struct Result {
    Number dollarMarkup;
    Number percentMarkup;
  };
  const auto compute = [](Number cost, Number sellingPrice) {
    const Number dollarMarkup = Store(E{sellingPrice} - cost);
    return Result{dollarMarkup, Store(Divide(E{dollarMarkup} * 100, sellingPrice))};
  };
  const Result a = compute(60, 100);
  EXPECT_EQ(a.dollarMarkup, 40);
  EXPECT_EQ(a.percentMarkup, 40);
  const Result b = compute(100, 60);
  EXPECT_EQ(b.dollarMarkup, -40);
  EXPECT_EQ(b.percentMarkup, -66.666664f);
  const Result c = compute(1, 100000);
  EXPECT_EQ(c.dollarMarkup, 99999);
  EXPECT_EQ(c.percentMarkup, 99.999f);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(5, 0); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 0); }), ErrorCode::Overflow);
}

TYPED_TEST(NumberArithmetic, DeterminePresentMarkup) {
  using E = TypeParam;
  struct Result {
    Number dollarMarkup;
    Number markupOnCost;
    Number markupOnSelling;
  };
  const auto compute = [](Number cost, Number sellingPrice) {
    const Number dollarMarkup = Store(E{sellingPrice} - cost);
    const Number markupOnCost = Store(Divide(E{dollarMarkup} * 100, cost));
    const Number markupOnSelling = Store(Divide(E{dollarMarkup} * 100, sellingPrice));
    return Result{dollarMarkup, markupOnCost, markupOnSelling};
  };
  const Result r = compute(75, 100);
  EXPECT_EQ(r.dollarMarkup, 25);
  EXPECT_EQ(r.markupOnCost, 0x1.0aaaaap+5f);  // 33.333332061
  EXPECT_EQ(r.markupOnSelling, 25);
  const Result same = compute(42.5f, 42.5f);
  EXPECT_EQ(same.dollarMarkup, 0);
  EXPECT_EQ(same.markupOnCost, 0);
  EXPECT_EQ(same.markupOnSelling, 0);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 10); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(10, 0); }), ErrorCode::DivisionByZero);  // the second division
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 0); }), ErrorCode::Overflow);
}

TYPED_TEST(NumberArithmetic, MarkdownOnSellingPrice) {
  using E = TypeParam;
  struct Result {
    Number presentMarkup;
    Number markupOnOriginalCost;
    Number markdownOnSellPrice;
    Number newSellingPrice;
  };
  // The markdown as a percent of the selling price is the markdown over the selling price.
  const auto compute = [](Number cost, Number sellingPrice, Number desiredMarkdown) {
    const Number presentMarkup = Store(E{sellingPrice} - cost);
    const Number markupOnOriginalCost = Store(Divide((E{presentMarkup} - desiredMarkdown) * 100, cost));
    const Number markdownOnSellPrice = Store(Divide(E{desiredMarkdown} * 100, sellingPrice));
    return Result{presentMarkup, markupOnOriginalCost, markdownOnSellPrice, Store(E{sellingPrice} - desiredMarkdown)};
  };
  const Result r = compute(50, 100, 10);
  EXPECT_EQ(r.presentMarkup, 50);
  EXPECT_EQ(r.markupOnOriginalCost, 80);
  EXPECT_EQ(r.markdownOnSellPrice, 10);
  EXPECT_EQ(r.newSellingPrice, 90);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 10, 2); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(0, 10, 10); }), ErrorCode::Overflow);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(50, 0, 10); }), ErrorCode::DivisionByZero);
  EXPECT_EQ(ErrorRaisedBy([&] { compute(50, 0, 0); }), ErrorCode::Overflow);
}

}  // namespace
